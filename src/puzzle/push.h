// Pushing the held tile into a row or a column.
#pragma once
#include <cstdint>

#include "puzzle/game_state.h"

using PushSide = uint8_t;
constexpr PushSide PUSH_NONE = 0;
constexpr PushSide PUSH_RIGHT = 1;
constexpr PushSide PUSH_BOTTOM = 2;
constexpr PushSide PUSH_LEFT = 3;
constexpr PushSide PUSH_TOP = 4;

// Sets game.push_side, push_col and push_row from a click position
// (PUSH_NONE and 0 outside the push margins of puzzle/play_zones.h).
void push_zone_from_click(int16_t x, int16_t y);

// Carries out the push the last push_zone_from_click found: the held tile
// goes in, the tile pushed out becomes the held one. Level play and the
// easy bonus game.
void push_tile();

// As push_tile, but the tile pushed out is lost and the hand is empty
// afterwards: the hard bonus game.
void push_tile_discard();

// Pushes tile into a line of board from side: the row for PUSH_RIGHT and
// PUSH_LEFT, the column for PUSH_BOTTOM and PUSH_TOP, 1..6. Returns the
// tile that left the far end, or -1 (board unchanged) when side or line
// names no push. push_tile and the level tools' solver share it.
int push_into(TileId* board, PushSide side, int line, TileId tile);
