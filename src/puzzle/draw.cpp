// Composing the play screen, the bonus-game screen and the counters.
#include "puzzle/draw.h"

#include <cstdio>

#include "base/countdown.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/play_zones.h"
#include "puzzle/level_set.h"

namespace {

// Composes the play, bonus and counter screens in display memory from the background, the tile
// sheet and the game state. Each screen lays down the background first, then draws over it, and
// ends with show_frame. draw_board_and_hand opens the frame and leaves it open, so its callers
// must finish it.
constexpr int16_t DIGITS_RIGHT_X = 294;
constexpr int16_t SCORE_Y = 95;
constexpr int16_t MOVES_Y = 146;
constexpr int16_t DIGIT_SHEET_X = 303;

// game.level is a byte and can exceed the 150 records, hence the check before indexing.
uint8_t current_move_limit() { return game.level < LEVEL_COUNT ? game.level_set[game.level].move_limit : 0; }

// Steps 1 to 4 of the play screen, shared with the bonus-game screen.
void draw_board_and_hand() {
    mouse_hide();
    begin_frame();
    copy_to_screen(BACKGROUND_BUFFER);
    // Only the inner 6 x 6 cells are drawn, index 9 for (1, 1) to 54 for (6, 6); tiles in the
    // outer ring stay unseen.
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 6; ++col) {
            TileId t = game.board[cell_index(col, row)];
            if (t != 0) {
                draw_tile(t, board_cell_x(col), board_cell_y(row));
            }
        }
    }
    if (game.current_tile > 0) draw_tile(static_cast<TileId>(game.current_tile), 228, 9);
    uint8_t queued = game.refill_queue_count;
    // Positions run from 1 to 100, so the count is also the index of the last tile queued; the
    // check keeps a larger count from reading past the array.
    if (queued > 0 && queued <= REFILL_QUEUE_CAPACITY) {
        draw_tile(game.refill_queue[queued], 268, 9);
        draw_number(DISPLAY_MEMORY, queued, 299, 35, 40, -1);
    }
}

void draw_editor_captions(const char* first) {
    draw_text(DISPLAY_MEMORY, first, 220, 50, 40, -1);
    draw_text(DISPLAY_MEMORY, "LEVEL", 220, 60, 0, -1);
    draw_number(DISPLAY_MEMORY, game.level, 280, 60, 0, -1);
    draw_text(DISPLAY_MEMORY, "SPIELFELD !", 220, 70, 40, -1);
}

}  // namespace

void draw_tile(TileId t, int16_t x, int16_t y) {
    // Tile 71 lies at column 8, row 7, which is (248, 175) on the sheet.
    SheetPosition p = tile_sheet_position(t);
    blit_transparent(TILE_SHEET_BUFFER, p.x, p.y, TILE_WIDTH, TILE_HEIGHT, DISPLAY_MEMORY, x, y);
}

void draw_digits(int32_t value, int16_t y) {
    char text[16];
    int len = std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    int16_t x = DIGITS_RIGHT_X;
    // Goes from the last digit leftwards: 250 puts 0 at x 294, 5 at 278 and 2 at 262.
    for (int i = len - 1; i >= 0; --i) {
        // A minus sign (never drawn in play) maps to a source row above the
        // sheet, which the blit skips.
        int d = text[i] - '0';
        blit(TILE_SHEET_BUFFER, DIGIT_SHEET_X, static_cast<int16_t>(12 + 16 * d), 16, 24, DISPLAY_MEMORY, x, y);
        x = static_cast<int16_t>(x - 16);
    }
}

void draw_play_screen() {
    draw_board_and_hand();
    if (game.thumbnail_shown == 0) draw_digits(game.score, SCORE_Y);
    draw_digits(game.moves, MOVES_Y);
    if (game.bonus_game == 0) {
        draw_number(DISPLAY_MEMORY, game.level, 312, 8, 0, -1);
        draw_number(DISPLAY_MEMORY, current_move_limit(), 310, 130, 40, -1);
    }
    if (game.recording_start_field == 1) draw_editor_captions("CREAT LEVEL");
    if (game.testing_level == 1) draw_editor_captions("TESTE LEVEL");
    show_frame();
}

void draw_counters() {
    mouse_hide();
    begin_frame();
    // Copied afresh on each call, so going from 100 to 99 leaves no old digit standing.
    copy_to_screen(BACKGROUND_BUFFER);
    draw_digits(game.score, SCORE_Y);
    draw_digits(game.moves, MOVES_Y);
    show_frame();
}

void draw_bonus_screen() {
    draw_board_and_hand();
    draw_digits(game.moves, MOVES_Y);
    // Drawing has a side effect here: an extra redraw costs an extra tick.
    countdown_tick();
    show_frame();
}
