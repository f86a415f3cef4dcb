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
