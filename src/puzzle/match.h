// Matching and refill rules of the bonus games.
#pragma once
#include <cstdint>
#include "puzzle/game_state.h"

constexpr int MATCH_ROW_LENGTH = 9;
constexpr int MATCH_PAIR_POINTS = 15;
constexpr int MATCH_TABLE_POINTS = 5;

extern const TileId match_table[TILE_KIND_COUNT + 1][MATCH_ROW_LENGTH];

using LineKind = uint8_t;
constexpr LineKind LINE_ROW = 0;
constexpr LineKind LINE_COLUMN = 1;

void match_line(LineKind kind, int16_t line);
void refill_step();
