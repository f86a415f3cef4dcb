// Recording and testing use the play screen with the editor's captions;
// pushes work exactly as in level play.
#include "editor/recording.h"

#include <cstring>

#include "editor/editor_level.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/play_zones.h"
#include "puzzle/push.h"
#include "puzzle/task_screen.h"

namespace {

// The button strip under the board (puzzle/play_zones.h): task and restart
// as in play, done over the sound, new game and quit buttons; x 189 and
// x 88 or less are no button and reach the push mapping, which has no zone
// there.
constexpr int16_t STRIP_DONE_LEFT = BONUS_STRIP_LEFT;
constexpr int16_t START_TILE_X = 228, START_TILE_Y = 9;
constexpr int16_t MOVES_Y = 146;
constexpr int16_t CAPTION_X = 220, NUMBER_RIGHT = 280;
constexpr uint8_t BLACK = 0, CAPTION_COLOUR = 40;

enum StripAction { STRIP_NONE, STRIP_TASK, STRIP_RESTART, STRIP_DONE, STRIP_PUSHED };

StripAction strip_button(int16_t x, int16_t y) {
    if (in_zone(STRIP_TASK_ZONE, x, y)) return STRIP_TASK;
    if (in_zone(STRIP_RESTART_ZONE, x, y)) return STRIP_RESTART;
    if (y >= STRIP_TOP && x >= STRIP_DONE_LEFT) return STRIP_DONE;
    return STRIP_NONE;
}

// The play screen without the score (as after the thumbnail was shown).
void draw_editor_play_screen() {
    game.thumbnail_shown = 1;
    draw_play_screen();
    game.thumbnail_shown = 0;
}

// Waits until a click hits a button of the strip or makes a push, as in
// level play; STRIP_PUSHED after a push.
StripAction wait_button_or_push() {
    for (;;) {
        mouse_show();
        wait_click();
        const StripAction button = strip_button(mouse.x, mouse.y);
        if (button != STRIP_NONE) return button;
        push_zone_from_click(mouse.x, mouse.y);
        if (game.push_side != PUSH_NONE) {
            game.moves = static_cast<int16_t>(game.moves + 1);
            push_tile();
            return STRIP_PUSHED;
        }
    }
}

// The start, and a start over: the goal field and an empty hand.
void start_recording(const LevelRecord& record) {
    game.moves = 0;
    game.current_tile = 0;
    game.recording_start_field = 1;
    std::memcpy(game.board, record.goal_field, sizeof game.board);
}

}  // namespace

void record_start_field() {
    LevelRecord& record = editor_level();
    start_recording(record);
    for (;;) {
        draw_editor_play_screen();
        switch (wait_button_or_push()) {
        case STRIP_TASK: show_task(); break;
        case STRIP_RESTART: start_recording(record); break;
        case STRIP_PUSHED: game.goal_changed = 0; break;
        case STRIP_DONE:
            std::memcpy(record.start_field, game.board, sizeof record.start_field);
            record.move_limit = static_cast<uint8_t>(game.moves + 4);  // modulo 256
            record.start_tile = static_cast<TileId>(game.current_tile);
            game.recording_start_field = 0;
            return;
        case STRIP_NONE: break;
        }
    }
}

void test_level() {
    game.testing_level = 1;
    load_start_field(game.level);
    for (;;) {
        draw_editor_play_screen();
        if (board_matches_goal(game.level)) break;  // no pause on the solved board
        const StripAction action = wait_button_or_push();
        if (action == STRIP_TASK) show_task();
        if (action == STRIP_RESTART) load_start_field(game.level);
        if (action == STRIP_DONE) break;
    }
    game.testing_level = 0;
}

void draw_start_field_screen() {
    const LevelRecord& record = editor_level();
    mouse_hide();
    begin_frame();
    copy_to_screen(BACKGROUND_BUFFER);
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 6; ++col) {
            const TileId t = record.start_field[cell_index(col, row)];
            if (t != 0) {
                draw_tile(t, board_cell_x(col), board_cell_y(row));
            }
        }
    }
    if (record.start_tile > 0) draw_tile(record.start_tile, START_TILE_X, START_TILE_Y);
    draw_digits(game.moves, MOVES_Y);
    draw_text(DISPLAY_MEMORY, "CREAT LEVEL", CAPTION_X, 50, CAPTION_COLOUR, -1);
    draw_text(DISPLAY_MEMORY, "LEVEL", CAPTION_X, 60, BLACK, -1);
    draw_number(DISPLAY_MEMORY, game.level, NUMBER_RIGHT, 60, BLACK, -1);
    draw_text(DISPLAY_MEMORY, "SPIELFELD !", CAPTION_X, 70, CAPTION_COLOUR, -1);
    show_frame();
}
