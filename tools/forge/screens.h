// The makers of the single screens and the panel parts they share.
#pragma once
#include <string>

#include "canvas.h"
#include "kit.h"

Canvas make_play_screen();            // ZARORI0
Canvas make_record_screen();          // ZARORI10
Canvas make_task_screen();            // ZARORI7
Canvas make_bonus_screen(bool hard);  // ZARORI6, ZARORI11
Canvas make_result_pieces();          // ZARORI8
Canvas make_code_screen();            // ZARORI3
Canvas make_editor_screen();          // ZARORI4
Canvas make_score_screen();           // ZARORI12
Canvas make_title_screen();           // ZARORI9
Canvas make_farewell_screen();        // ZARORI13

// Parts of the right-hand panel beside the board.
void side_panel(Canvas& c);
void level_badge(Canvas& c);  // level number at the top right
void score_box(Canvas& c);    // score digits, rows 95..118
void moves_box(Canvas& c, const std::string& label, bool with_limit);
// The strip under the board: a name plate from x 0 to plate_right, and
// the base the buttons stand on.
void button_strip(Canvas& c, int plate_right, const std::string& plate_text);
// A heading in the big font, scaled, gold with a dark outline, centred on
// x0..x1.
void heading(Canvas& c, int x0, int x1, int y, const std::string& text, int scale);
