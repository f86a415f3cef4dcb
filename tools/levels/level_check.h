// Checks of a level set that the game itself never makes: what would make
// a level unreachable, unplayable, unsolvable or trivially solved.
#pragma once
#include <string>
#include <vector>

#include "level_file.h"

struct LevelProblem {
    int level;
    std::string text;
};

// Every problem of every record that is not all zero, in level order.
std::vector<LevelProblem> check_level_set(const LevelSetImage& set);

// The levels the game can be played in: a pass code and a start field.
int complete_level_count(const LevelSetImage& set);

// The problem of a set without one: the game has nothing to play.
constexpr const char* NO_COMPLETE_LEVEL = "no complete level: the game has nothing to play";

// Why the bytes of a file offered as the player's level set are none: not
// the file's exact length, a problem check_level_set finds (the first, and
// how many there are), or no complete level. Empty when they are a level
// set.
std::string level_set_refusal(const uint8_t* bytes, size_t size);
