// The level set and its file, and the small board operations that level
// play, the bonus games and the editor share.
#pragma once
#include <cstdint>

#include "puzzle/game_state.h"

struct SheetPosition {
    int16_t x, y;
};

// Where tile t lies on the tile sheet: 9 to a row, 31 x 25 apart. Any byte
// maps somewhere; values past 71 land below the sheet.
SheetPosition tile_sheet_position(TileId t);

// True when the record has a pass code and a move limit, i.e. can be played.
bool level_is_complete(const LevelRecord& record);

// Reads up to 20250 bytes of the named file over game.level_set (a short
// file replaces only what it holds), then find_last_level. Start-up and the
// editor call it.
void load_level_set(const char* name);

// Writes game.level_set whole to the named file, or nothing; the editor's save.
void save_level_set(const char* name);

// Sets game.last_level to the last complete level (unchanged when none is).
void find_last_level();

// Empties the board, the refill queue and its counters, and game.moves.
void reset_board();

// Puts the level's start field on the board and its start tile in the hand,
// and zeroes game.moves; levels past the set do nothing.
void load_start_field(uint8_t level);

// True when the board equals the level's goal field; false past the set.
bool board_matches_goal(uint8_t level);
