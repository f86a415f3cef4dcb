// The level editor's main screen. Every edit goes straight into the level
// set in memory; only the save button writes the set to its file.
#include "editor/editor.h"

#include <cstdio>
#include <cstring>

#include "editor/editor_level.h"
#include "editor/editor_zones.h"
#include "editor/pass_code_editor.h"
#include "editor/recording.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/play_zones.h"
#include "ui/boxes.h"

namespace {

constexpr const char* LEVEL_FILE = "VIDUVI.LEV";
constexpr uint8_t LAST_LEVEL_INDEX = LEVEL_COUNT - 1;
// Tile ids run from 1 to this value; 0 stands for an empty cell, so the tile in hand may be
// anything from 0 to LAST_TILE.
constexpr int16_t LAST_TILE = TILE_KIND_COUNT;

// Pairs a screen area with its action. editor_action_at returns the first pair that contains the
// click, so order would matter if two areas ever overlapped.
struct EditorZone {
    EditorAction action;
    ClickZone zone;
};

// Tested first to last: bottom bar, tile column, level column, goal field.
constexpr EditorZone EDITOR_ZONES[] = {
    {EDIT_RECORD, EDITOR_RECORD_ZONE},
    {EDIT_TEST, EDITOR_TEST_ZONE},
    {EDIT_REDRAW, EDITOR_REDRAW_ZONE},
    {EDIT_LEAVE, EDITOR_LEAVE_ZONE},
    {EDIT_PREVIOUS_TILE, EDITOR_PREVIOUS_TILE_ZONE},
    {EDIT_NEXT_TILE, EDITOR_NEXT_TILE_ZONE},
    {EDIT_PICK_TILE, EDITOR_PICK_TILE_ZONE},
    {EDIT_PREVIOUS_LEVEL, EDITOR_PREVIOUS_LEVEL_ZONE},
    {EDIT_NEXT_LEVEL, EDITOR_NEXT_LEVEL_ZONE},
    {EDIT_SHOW_START_FIELD, EDITOR_START_FIELD_ZONE},
    {EDIT_GOAL_TO_START, EDITOR_GOAL_TO_START_ZONE},
    {EDIT_PASS_CODE, EDITOR_PASS_CODE_ZONE},
    {EDIT_SAVE, EDITOR_SAVE_ZONE},
    {EDIT_PLACE_TILE, EDITOR_GOAL_ZONE},
};

constexpr int16_t HAND_X = 210, HAND_Y = 9;
constexpr int16_t TEXT_X = 205;
constexpr int16_t LEVEL_Y = 70, LEVEL_NUMBER_RIGHT = 270;
constexpr int16_t FIELD_CAPTION_Y = 80;
constexpr int16_t ORIGINAL_MOVES_Y = 120, PLAY_MOVES_Y = 130;
constexpr uint8_t BLACK = 0, CAPTION_COLOUR = 40;

// Tile picker: the sheet's cells are 31 x 25; the digit sprites right of
// x 303 are hidden, and clicks right of the tile cells (x 279 on) are ignored.
constexpr int16_t PICKER_RIGHT = 278;
constexpr int16_t DIGIT_COLUMN_X = 303;

// Looks at the two fields only; a record that has just a pass code or a move limit still counts as
// empty.
bool level_is_empty(const LevelRecord& record) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (record.goal_field[i] != 0 || record.start_field[i] != 0) return false;
    }
    return true;
}

// Recording uses game.current_tile as the player's hand and starts by setting it to 0, so the tile
// picked for placing is kept here and put back afterwards. The flag is cleared because the start
// field now belongs to the present goal field, even when no push was made.
void record_from_editor() {
    if (confirm_box(CONFIRM_OVERWRITE_START_FIELD) == 0) return;
    const int16_t tile = game.current_tile;
    record_start_field();
    game.current_tile = tile;
    game.goal_changed = 0;
}

// A test run also plays with game.current_tile as the hand, hence the same saving and restoring.
void test_from_editor() {
    const int16_t tile = game.current_tile;
    test_level();
    game.current_tile = tile;
}

// goal_changed describes the current level only, so it must be cleared before moving on. An empty
// level passes the check with the flag still set, for example after a tile was placed and erased
// again; without the reset the next level would be refused for it. At either end of the set the
// level stays where it is.
void step_level(int delta) {
    if (!leave_level_check()) return;
    game.goal_changed = 0;
    if (delta < 0 && game.level > 0) --game.level;
    if (delta > 0 && game.level < LAST_LEVEL_INDEX) ++game.level;
}

void goal_to_start() {
    if (confirm_box(CONFIRM_COPY_GOAL_TO_START) == 0) return;
    LevelRecord& record = editor_level();
    std::memcpy(record.start_field, record.goal_field, sizeof record.start_field);
    record.move_limit = 0;  // not complete until a start field is recorded
}

// Only the current level is checked, but the whole set is written.
void save_from_editor() {
    if (!leave_level_check()) return;
    game.goal_changed = 0;
    if (confirm_box(CONFIRM_SAVE_LEVELS) == 1) save_level_set(LEVEL_FILE);
}

// With 0 in hand this empties the cell. Any placement, even of the same tile, marks the recorded
// start field as out of date until a new recording.
void place_tile(int16_t x, int16_t y) {
    editor_level().goal_field[cell_index(board_col_at(x), board_row_at(y))] = static_cast<TileId>(game.current_tile);
    game.goal_changed = 1;
}

// The value can fall below zero: a move limit of 2 makes the original count print as -2.
void draw_signed_line(const char* text, int value, int16_t y) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%d", text, value);
    draw_text(DISPLAY_MEMORY, line, TEXT_X, y, BLACK, -1);
}

void open_editor() {
    message_box(MSG_EDIT_WARNING);
    load_picture(PARTS_BUFFER, "ZARORI4.PIC");
    load_picture(BACKGROUND_BUFFER, "ZARORI10.PIC");
    reset_board();
    game.current_tile = 1;
    game.goal_changed = 0;
    // Must run before the next line, which reads game.last_level: 10 opens level 11, while 149
    // stays at 149, the last index.
    find_last_level();
    game.level = static_cast<uint8_t>(game.last_level >= LAST_LEVEL_INDEX ? LAST_LEVEL_INDEX : game.last_level + 1);
}

// Acts on one click; false when the user leaves the editor.
bool act(EditorAction action, int16_t x, int16_t y) {
    switch (action) {
    case EDIT_NOTHING:
    // A redraw needs no work here, since returning true makes run_editor draw the screen again.
    case EDIT_REDRAW: break;
    case EDIT_RECORD: record_from_editor(); break;
    case EDIT_TEST: test_from_editor(); break;
    case EDIT_LEAVE: return false;
    case EDIT_PREVIOUS_TILE:
        if (game.current_tile > 0) --game.current_tile;
        break;
    case EDIT_NEXT_TILE:
        if (game.current_tile < LAST_TILE) ++game.current_tile;
        break;
    case EDIT_PICK_TILE: pick_tile(); break;
    case EDIT_PREVIOUS_LEVEL: step_level(-1); break;
    case EDIT_NEXT_LEVEL: step_level(+1); break;
    case EDIT_SHOW_START_FIELD:
        draw_start_field_screen();
        wait_click();  // the pointer stays hidden
        break;
    case EDIT_GOAL_TO_START: goal_to_start(); break;
    case EDIT_PASS_CODE: edit_pass_code(); break;
    case EDIT_SAVE: save_from_editor(); break;
    case EDIT_PLACE_TILE: place_tile(x, y); break;
    }
    return true;
}

}  // namespace

EditorAction editor_action_at(int16_t x, int16_t y) {
    for (const EditorZone& z : EDITOR_ZONES) {
        if (in_zone(z.zone, x, y)) return z.action;
    }
    return EDIT_NOTHING;
}

// Each pass draws the screen, waits for a click that hits a zone and hands it to act. Clicks
// beside the zones stay in the inner loop, so they cost no redraw.
void run_editor() {
    open_editor();
    for (;;) {
        draw_editor_screen();
        EditorAction action;
        do {
            mouse_show();
            wait_click();
            action = editor_action_at(mouse.x, mouse.y);
        } while (action == EDIT_NOTHING);
        if (!act(action, mouse.x, mouse.y)) break;
    }
    // Edits may have completed or broken levels, so the last complete one is looked up again for
    // the code that runs after the editor.
    find_last_level();
    load_picture(BACKGROUND_BUFFER, "ZARORI0.PIC");  // the play background the editor replaced
}

void draw_editor_screen() {
    const LevelRecord& record = editor_level();
    mouse_hide();
    begin_frame();
    copy_to_screen(PARTS_BUFFER);
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 6; ++col) {
            const TileId t = record.goal_field[cell_index(col, row)];
            if (t != 0) {
                draw_tile(t, board_cell_x(col), board_cell_y(row));
            }
        }
    }
    if (game.current_tile > 0) draw_tile(static_cast<TileId>(game.current_tile), HAND_X, HAND_Y);
    draw_text(DISPLAY_MEMORY, "LEVEL", TEXT_X, LEVEL_Y, BLACK, -1);
    draw_number(DISPLAY_MEMORY, game.level, LEVEL_NUMBER_RIGHT, LEVEL_Y, BLACK, -1);
    draw_text(DISPLAY_MEMORY, "ORIGINALFELD !", TEXT_X, FIELD_CAPTION_Y, CAPTION_COLOUR, -1);
    // A limit of 0 means that no start field is recorded. Recording stores the pushes made plus 4,
    // so a limit of 14 shows 10 original moves and 14 for play.
    if (record.move_limit > 0) {
        draw_signed_line("ORG. ZUEGE ", record.move_limit - 4, ORIGINAL_MOVES_Y);
        draw_signed_line("SPIELZUEGE ", record.move_limit, PLAY_MOVES_Y);
    }
    show_frame();
}

void pick_tile() {
    mouse_hide();
    begin_frame();
    copy_to_screen(TILE_SHEET_BUFFER);
    fill_rect(BLACK, SCREEN_WIDTH - DIGIT_COLUMN_X, SCREEN_HEIGHT, DIGIT_COLUMN_X, 0);
    show_frame();
    do {
        mouse_show();
        wait_click();
    } while (mouse.x > PICKER_RIGHT);
    // Nine cells make a row, counted from 0 at the top left. With cells of 31 x 25, a click at
    // (70, 30) lies in row 1, column 2 and gives 1 * 9 + 2 = 11. The limit of 278 on x keeps the
    // column within 0..8.
    game.current_tile = static_cast<int16_t>((mouse.y / TILE_ROW_PITCH) * 9 + mouse.x / TILE_WIDTH);
}

bool leave_level_check() {
    const LevelRecord& record = editor_level();
    // Comes first so that unused levels can be stepped over without a code or a recording.
    if (level_is_empty(record)) return true;
    if (game.goal_changed == 1) {
        message_box(MSG_START_FIELD_MISSING);
        return false;
    }
    // The code screen fills from position 0, so a zero there means that no symbol was chosen; a
    // code of fewer than five symbols passes.
    if (record.code[0] == 0) {
        message_box(MSG_PASS_CODE_MISSING);
        return false;
    }
    // Catches a start field that was only copied from the goal, as goal_to_start sets the limit to
    // 0 without setting goal_changed.
    if (record.move_limit == 0) {
        message_box(MSG_START_FIELD_MISSING);
        return false;
    }
    return true;
}
