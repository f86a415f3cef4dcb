// The easy and hard bonus games.
#pragma once
#include <cstdint>

constexpr int16_t EASY_BONUS_SECONDS = 61;
constexpr int16_t HARD_BONUS_SECONDS = 46;

// Runs a bonus game up to (not including) the next level start.
void run_bonus_game(bool hard);
