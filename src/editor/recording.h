// The editor's play screens: recording a start field by pushes from the
// goal field, testing a level as a player would, and viewing the stored
// start field. All three draw on the picture in buffer 1.
#pragma once

// Records the start field of game.level from its goal field, pushes made
// with an empty hand, until the store button; sets the start field, start
// tile and move limit. Changes game.current_tile. Called by the editor's
// record button after its confirmation.
void record_start_field();

// Plays game.level from its start field until it is solved or the return
// button is clicked; returns at once when the start field already is the
// goal field. Changes game.current_tile. Called by the editor's test button.
void test_level();

// Composes and shows the stored start field of game.level; the caller then
// waits for a click. Called by the editor's show-start-field button.
void draw_start_field_screen();
