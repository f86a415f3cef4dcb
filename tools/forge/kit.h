// The user-interface kit shared by every screen: backgrounds, panels,
// insets, plates, buttons, tile sockets and the board with its margins.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

// Background treatment of one kind of screen.
struct Theme {
    Ramp back;          // dark to light, for the quiet gradient
    uint8_t lattice;    // the faint pattern over it
    uint8_t rail_face;  // push margins and frames
    uint8_t rail_light;
    uint8_t rail_dark;
    uint8_t arrow;
    uint8_t cell_light;  // the board's empty cells, in a checker
    uint8_t cell_dark;
    uint8_t cell_edge;
};
Theme theme_play();
Theme theme_easy_bonus();
Theme theme_hard_bonus();

void themed_background(Canvas& c, const Theme& t, int x0, int y0, int x1, int y1);

// Raised slate panel with a bevel.
void slate_panel(Canvas& c, int x0, int y0, int x1, int y1);
// Sunken dark field: the place of light texts and counters.
void dark_inset(Canvas& c, int x0, int y0, int x1, int y1);
// Sunken cream plate: the place of dark texts.
void cream_plate(Canvas& c, int x0, int y0, int x1, int y1);
// A raised frame ring of the given thickness in gold.
void gold_frame(Canvas& c, int x0, int y0, int x1, int y1, int thickness);

// A button exactly over the inclusive rectangle, drawn only in the button
// colours 24..31; lines of label are centred on it.
void button(Canvas& c, int x0, int y0, int x1, int y1, const std::vector<std::string>& lines, const BitmapFont& font);
// The label of a button in its engraved look, at a given place.
void button_label(Canvas& c, const BitmapFont& font, int x, int y, const std::string& text);

// Recess around a 31x24 tile whose top-left corner is (x, y).
void tile_socket(Canvas& c, int x, int y);
// The 6x6 cells with their first cell at (x, y), pitch 32 x 26, on a dark
// well that covers x-1 .. x+192, y-1 .. y+155.
void board_well(Canvas& c, const Theme& t, int x, int y);
// The play board: the well and the four push margins with arrows.
void play_board(Canvas& c, const Theme& t);

// The colour the digit sprites of the tile sheet are drawn on.
uint8_t digit_background();
// A counter field in the digits' background colour.
void digit_field(Canvas& c, int x0, int y0, int x1, int y1);

// A tile of the sheet, drawn with colour 0 transparent.
void paste_tile(Canvas& c, int tile, int x, int y);
