// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/push.h"
GameState game;
SheetPosition tile_sheet_position(TileId) { return {0, 0}; }
bool level_is_complete(const LevelRecord&) { return false; }
void load_level_set(const char*) {}
void save_level_set(const char*) {}
void find_last_level() {}
void reset_board() {}
void load_start_field(uint8_t) {}
bool board_matches_goal(uint8_t) { return false; }
void push_zone_from_click(int16_t, int16_t) {}
void push_tile() {}
void push_tile_discard() {}
void draw_tile(TileId, int16_t, int16_t) {}
void draw_digits(int32_t, int16_t) {}
void draw_play_screen() {}
void draw_counters() {}
void draw_bonus_screen() {}
