// The record the editor works on.
#pragma once
#include "puzzle/game_state.h"

// The record of game.level; the editor keeps level within 0..149, and an
// index past that stands for the last record. Used by the editor's screens.
inline LevelRecord& editor_level() { return game.level_set[game.level < LEVEL_COUNT ? game.level : LEVEL_COUNT - 1]; }
