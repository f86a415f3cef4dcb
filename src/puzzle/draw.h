// Drawing the board, the held tile and the counters.
#pragma once
#include <cstdint>
#include "puzzle/game_state.h"

void draw_tile(TileId t, int16_t x, int16_t y);
void draw_digits(int32_t value, int16_t y);
void draw_play_screen();
void draw_counters();
void draw_bonus_screen();
