// Pushing the held tile into a row or a column.
#pragma once
#include <cstdint>

using PushSide = uint8_t;
constexpr PushSide PUSH_NONE = 0;
constexpr PushSide PUSH_RIGHT = 1;
constexpr PushSide PUSH_BOTTOM = 2;
constexpr PushSide PUSH_LEFT = 3;
constexpr PushSide PUSH_TOP = 4;

// Sets game.push_side, push_col and push_row from a click position.
void push_zone_from_click(int16_t x, int16_t y);
void push_tile();
void push_tile_discard();
