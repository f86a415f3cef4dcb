// Drawing the board, the held tile and the counters.
#pragma once
#include <cstdint>
#include "puzzle/game_state.h"

// Draws tile t from the tile sheet in buffer 2 at (x, y) of the display
// memory, colour 0 transparent; values past 71 draw nothing.
void draw_tile(TileId t, int16_t x, int16_t y);

// Draws value in the big digits of the tile sheet, right-aligned at the
// digit column, on row y of the display memory (score and move counters).
void draw_digits(int32_t value, int16_t y);

// Composes the play screen from buffer 1 (board, held tile, refill queue,
// score unless the thumbnail shows, moves, level and move limit outside
// the bonus games, the editor's captions) and shows it. Called after every
// push and every redraw of level play.
void draw_play_screen();

// Shows buffer 1 with the score and move counters only; used while the
// level result counts points up.
void draw_counters();

// As draw_play_screen for the bonus games: board, hand, removed tiles and
// one countdown tick; called after every push and every match.
void draw_bonus_screen();
