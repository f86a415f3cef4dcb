// The level editor's main screen: goal-field placement, the tile column,
// stepping through levels, and the way to the other editor functions.
#pragma once
#include <cstdint>

// Opens the editor on the level after the last complete one and runs it
// until the leave button; the edited set stays in memory. Called by the
// title menu.
void run_editor();

// Composes and shows the editor screen for game.level (its goal field, the
// tile to place, the level number and, once recorded, the move range).
void draw_editor_screen();

// Shows the whole tile sheet and sets game.current_tile from a click left
// of the digit column.
void pick_tile();

// Whether game.level may be left or saved; shows the reason in a message
// box when it may not.
bool leave_level_check();

// What a click on the editor screen does, in the order the main loop tests
// the zones.
enum EditorAction : uint8_t {
    EDIT_NOTHING,  // wait for the next click without a redraw
    EDIT_RECORD,
    EDIT_TEST,
    EDIT_REDRAW,
    EDIT_LEAVE,
    EDIT_PREVIOUS_TILE,
    EDIT_NEXT_TILE,
    EDIT_PICK_TILE,
    EDIT_PREVIOUS_LEVEL,
    EDIT_NEXT_LEVEL,
    EDIT_SHOW_START_FIELD,
    EDIT_GOAL_TO_START,
    EDIT_PASS_CODE,
    EDIT_SAVE,
    EDIT_PLACE_TILE,
};

// The action of a click at (x, y) on the editor screen.
EditorAction editor_action_at(int16_t x, int16_t y);
