// Matching and refill rules of the bonus games.
#pragma once
#include <cstdint>
#include "puzzle/game_state.h"

constexpr int MATCH_ROW_LENGTH = 9;
constexpr int MATCH_PAIR_POINTS = 15;
constexpr int MATCH_TABLE_POINTS = 5;

// For each tile kind (row 0 unused), the kinds that vanish with it beside
// it in the bonus games; 0 pads a row.
extern const TileId match_table[TILE_KIND_COUNT + 1][MATCH_ROW_LENGTH];

using LineKind = uint8_t;
constexpr LineKind LINE_ROW = 0;
constexpr LineKind LINE_COLUMN = 1;

// After a push into row or column line (2..5; others do nothing): every tile
// of the line's inner four cells vanishes with an equal neighbour (15
// points) and then with each neighbour its match_table row names (5
// points), redrawing the bonus screen after each; then the match effect.
// Counts the removed tiles in game.moves and game.refill_count.
void match_line(LineKind kind, int16_t line);

// One step of the bonus games' refill, before each draw: after a match,
// refill_count random tiles go to the hand or the queue (a full queue drops
// them); otherwise an empty hand takes the tile last queued.
void refill_step();
