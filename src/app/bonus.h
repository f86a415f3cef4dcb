// The easy and hard bonus games and their countdown.
#pragma once
#include <cstdint>

constexpr int16_t EASY_BONUS_SECONDS = 61;
constexpr int16_t HARD_BONUS_SECONDS = 46;

extern int countdown_min;
extern int countdown_sec;

// Runs a bonus game up to (not including) the next level start.
void run_bonus_game(bool hard);
void countdown_start(int16_t seconds);
void countdown_tick();
