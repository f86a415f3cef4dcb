// Where things lie on the play picture: the board, the push margins around
// it and the button strip under it. Level play, the bonus games and the
// editor's recording screen all use this one picture.
#pragma once
#include <cstdint>

#include "base/zones.h"

// Board cell (col, row), 1-based, has its top-left pixel at
// (BOARD_LEFT + CELL_PITCH_X (col - 1), BOARD_TOP + CELL_PITCH_Y (row - 1)).
constexpr int16_t BOARD_LEFT = 9;
constexpr int16_t BOARD_TOP = 10;
constexpr int16_t CELL_PITCH_X = 32;
constexpr int16_t CELL_PITCH_Y = 26;

// Top-left pixel of board cell (col, row).
constexpr int16_t board_cell_x(int col) { return static_cast<int16_t>(BOARD_LEFT + CELL_PITCH_X * (col - 1)); }
constexpr int16_t board_cell_y(int row) { return static_cast<int16_t>(BOARD_TOP + CELL_PITCH_Y * (row - 1)); }

// The board cell whose pitch holds the pixel, counted from the pixel left
// of and above the first cell; the editor places tiles by it.
constexpr int board_col_at(int16_t x) { return (x - (BOARD_LEFT - 1)) / CELL_PITCH_X + 1; }
constexpr int board_row_at(int16_t y) { return (y - (BOARD_TOP - 1)) / CELL_PITCH_Y + 1; }

// The last pixel column of the board that the margins above and below it
// (and the editor's goal field) reach.
constexpr int16_t BOARD_RIGHT = 199;

// A click in a margin pushes the line under it; lines are counted from
// pixel 8 in both directions, so line = (pixel - 8) / pitch + 1.
constexpr int16_t PUSH_LINE_ORIGIN = 8;
constexpr ClickZone PUSH_LEFT_ZONE = {ZONE_OPEN_LOW, 9, 8, 163};
constexpr ClickZone PUSH_RIGHT_ZONE = {201, 9, 210, 163};
constexpr ClickZone PUSH_TOP_ZONE = {BOARD_LEFT, ZONE_OPEN_LOW, BOARD_RIGHT, 8};
constexpr ClickZone PUSH_BOTTOM_ZONE = {BOARD_LEFT, 165, BOARD_RIGHT, 174};

// The button strip: its top row and each button's columns, left to right.
// The bonus games' strip starts at BONUS_STRIP_LEFT, one pixel right of
// the play strip's sound button, and has the end button where play has
// new game. x 319 lies right of the quit button and belongs to no button.
constexpr int16_t STRIP_TOP = 186;
constexpr int16_t STRIP_BOTTOM = ZONE_OPEN_HIGH;
constexpr ClickZone STRIP_TASK_ZONE = {89, STRIP_TOP, 131, STRIP_BOTTOM};
constexpr ClickZone STRIP_RESTART_ZONE = {132, STRIP_TOP, 188, STRIP_BOTTOM};
constexpr ClickZone STRIP_SOUND_ZONE = {189, STRIP_TOP, 230, STRIP_BOTTOM};
constexpr ClickZone STRIP_NEW_GAME_ZONE = {231, STRIP_TOP, 286, STRIP_BOTTOM};
constexpr ClickZone STRIP_QUIT_ZONE = {287, STRIP_TOP, 318, STRIP_BOTTOM};
constexpr int16_t BONUS_STRIP_LEFT = 190;
