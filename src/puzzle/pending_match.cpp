// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "puzzle/match.h"
const TileId match_table[TILE_KIND_COUNT + 1][MATCH_ROW_LENGTH] = {};
void match_line(LineKind, int16_t) {}
void refill_step() {}
