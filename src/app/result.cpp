// Level result: rating, scoring, the game end, the next pass code, the
// bonus choice and the tally of a bonus game.
#include "app/result.h"

#include <cstdio>

#include "app/bonus.h"
#include "app/highscore.h"
#include "app/title.h"
#include "gfx/dissolve.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/wipe.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "sound/voice.h"

namespace {

// Carries a solved level through its rating, score and bonus game to the next level. level_solved
// drives the sequence: show_result compares game.moves with the move limit and sets the bonus
// flags, which score_level and the choice of bonus game then read, so that order must hold.
// bonus_tally, called when a bonus game ends, turns its moves into points. show_piece draws from
// SCRATCH_BUFFER, so its callers load the result picture there first.
struct Piece {
    int16_t left, top, right, bottom, x, y;
};

// Pieces of the result picture, rectangles inclusive.
constexpr Piece PIECE_A{0, 0, 135, 125, 40, 40};
constexpr Piece PIECE_B{0, 139, 205, 199, 110, 23};
constexpr Piece PIECE_C{210, 139, 319, 167, 185, 27};
constexpr Piece PIECE_D{221, 168, 307, 179, 190, 37};
constexpr Piece PIECE_E{211, 183, 315, 195, 185, 37};
constexpr Piece PIECE_F{160, 0, 310, 138, 30, 26};

void show_piece(const Piece& p) { dissolve_rect(SCRATCH_BUFFER, p.left, p.top, p.right, p.bottom, p.x, p.y, 1); }

}  // namespace

bool level_solved() {
    game.thumbnail_shown = 0;
    load_picture(BACKGROUND_BUFFER, "ZARORI0.PIC");
    draw_play_screen();
    show_result();
    game.task_shown = 0;
    score_level();
    copy_from_screen(BACKGROUND_BUFFER);
    draw_counters();
    wait_click();
    game.level = static_cast<uint8_t>(game.level + 1);
    // After the last level the high scores are shown and false makes play_game return; true lets
    // it start the next level.
    if (game.level > game.last_level) {
        update_best_score();
        highscore_load();
        highscore_screen();
        game.level = 0;
        return false;
    }
    reveal_pass_code();
    if (game.bonus_none == 1) {
        mouse_hide();
        fill_buffer(0, DISPLAY_MEMORY);
        type_text("Kein BONUSGAME sorry", -1, 95, 36, -1);
        clock_delay_ms(1800);
    } else {
        run_bonus_game(game.bonus_hard == 1);
    }
    return true;
}

void show_result() {
    const int limit = current_record().move_limit;
    mouse_hide();
    game.bonus_none = 0;
    game.bonus_hard = 0;
    load_picture(SCRATCH_BUFFER, "ZARORI8.PIC");
    show_piece(PIECE_A);
    show_piece(PIECE_B);
    // With a limit of 20, up to 20 moves leave both flags 0 (easy bonus), 21 to 35 set bonus_hard,
    // and 36 or more set bonus_none.
    if (game.moves <= limit) {
        show_piece(PIECE_C);
    } else if (game.moves <= limit + 15) {
        show_piece(PIECE_D);
        game.bonus_hard = 1;
    } else {
        show_piece(PIECE_E);
        game.bonus_none = 1;
        play_effect(EFFECT_POOR_RESULT, false);
    }
}

void score_level() {
    const int64_t limit = current_record().move_limit;
    const int64_t number = game.level + 1;  // the level counted from 1
    // The full product: at high levels it passes 16 bits (9 x 50 x 150).
    if (game.moves <= limit) add_score((limit - game.moves + 1) * 50 * number);
    add_score(game.bonus_none == 0 ? number * 15 : number * 5);
}

void reveal_pass_code() {
    const LevelRecord& record = current_record();
    load_picture(PARTS_BUFFER, "ZARORI3.PIC");
    mouse_hide();
    for (int i = 0; i < CODE_LENGTH; ++i) {
        uint8_t s = record.code[i];
        // Symbols are numbered from 1, so symbol 3 is copied from x 128. The copy stays within one
        // buffer, from rows 0-63 to rows 76-139, so no source symbol is overwritten.
        if (s > 0) blit(PARTS_BUFFER, static_cast<int16_t>(64 * (s - 1)), 0, 64, 64, PARTS_BUFFER, static_cast<int16_t>(64 * i), 76);
    }
    dissolve_rect(PARTS_BUFFER, 0, 76, 319, 140, 0, 0, 1);
    char line[32];
    std::snprintf(line, sizeof line, "Pass-Code LEVEL Nr. %d", game.level);
    type_text(line, -1, 54, 0, -1);
    wait_click();
}

void bonus_tally() {
    mouse_hide();
    wipe_from_middle(BACKGROUND_BUFFER);
    tally_header();
    copy_from_screen(BACKGROUND_BUFFER);
    // The count is taken beforehand because game.moves falls inside the loop. Starting from 2, the
    // passes show 2, 1 and 0 and add 18 points in all.
    const int n = game.moves;
    for (int i = 0; i <= n; ++i) {
        begin_frame();
        copy_to_screen(BACKGROUND_BUFFER);
        draw_digits(game.score, 95);
        draw_digits(game.moves, 146);
        show_frame();
        game.moves = static_cast<int16_t>(game.moves - 1);
        add_score(6);
        clock_delay_ms(60);
    }
    clock_delay_ms(500);
}

void tally_header() {
    mouse_hide();
    load_picture(SCRATCH_BUFFER, "ZARORI8.PIC");
    show_piece(PIECE_F);
    show_piece(PIECE_B);
    show_piece(PIECE_C);
}
