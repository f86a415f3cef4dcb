// The editor screen's click zones: the bottom bar, the tile column, the
// level column and the goal field, which lies where the play screen's board
// does. The groups do not overlap; x 96 of the bottom bar and the gaps
// between the groups hit nothing.
#pragma once
#include <cstdint>

#include "base/zones.h"
#include "puzzle/play_zones.h"

// Bottom bar.
constexpr int16_t EDITOR_BAR_TOP = 168;
constexpr int16_t EDITOR_BAR_BOTTOM = 199;
constexpr ClickZone EDITOR_RECORD_ZONE = {0, EDITOR_BAR_TOP, 31, EDITOR_BAR_BOTTOM};
constexpr ClickZone EDITOR_TEST_ZONE = {32, EDITOR_BAR_TOP, 63, EDITOR_BAR_BOTTOM};
constexpr ClickZone EDITOR_REDRAW_ZONE = {64, EDITOR_BAR_TOP, 95, EDITOR_BAR_BOTTOM};
constexpr ClickZone EDITOR_LEAVE_ZONE = {97, EDITOR_BAR_TOP, 127, EDITOR_BAR_BOTTOM};

// Tile column: step down, step up, the whole sheet.
constexpr int16_t EDITOR_TILE_LEFT = 256;
constexpr int16_t EDITOR_TILE_RIGHT = 286;
constexpr ClickZone EDITOR_PREVIOUS_TILE_ZONE = {EDITOR_TILE_LEFT, 0, EDITOR_TILE_RIGHT, 15};
constexpr ClickZone EDITOR_NEXT_TILE_ZONE = {EDITOR_TILE_LEFT, 16, EDITOR_TILE_RIGHT, 31};
constexpr ClickZone EDITOR_PICK_TILE_ZONE = {EDITOR_TILE_LEFT, 32, EDITOR_TILE_RIGHT, 47};

// Level column, 32 pixels a button; the save button reaches into the
// bottom bar's rows.
constexpr int16_t EDITOR_LEVEL_LEFT = 288;
constexpr int16_t EDITOR_LEVEL_RIGHT = 319;
constexpr ClickZone EDITOR_PREVIOUS_LEVEL_ZONE = {EDITOR_LEVEL_LEFT, 0, EDITOR_LEVEL_RIGHT, 31};
constexpr ClickZone EDITOR_NEXT_LEVEL_ZONE = {EDITOR_LEVEL_LEFT, 32, EDITOR_LEVEL_RIGHT, 63};
constexpr ClickZone EDITOR_START_FIELD_ZONE = {EDITOR_LEVEL_LEFT, 64, EDITOR_LEVEL_RIGHT, 95};
constexpr ClickZone EDITOR_GOAL_TO_START_ZONE = {EDITOR_LEVEL_LEFT, 96, EDITOR_LEVEL_RIGHT, 127};
constexpr ClickZone EDITOR_PASS_CODE_ZONE = {EDITOR_LEVEL_LEFT, 128, EDITOR_LEVEL_RIGHT, 159};
constexpr ClickZone EDITOR_SAVE_ZONE = {EDITOR_LEVEL_LEFT, 160, EDITOR_LEVEL_RIGHT, 191};

// Goal field: the board's columns, rows down to 162.
constexpr ClickZone EDITOR_GOAL_ZONE = {BOARD_LEFT, BOARD_TOP, BOARD_RIGHT, 162};
