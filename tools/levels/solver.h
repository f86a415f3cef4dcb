// The shortest push sequence from a level's start to its goal: a
// breadth-first search from both ends at once, since every push is undone
// by pushing the tile that fell out back in from the opposite side. A
// position is the board alone: pushes only move tiles, so the hand is
// always the one tile of the start that the board lacks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/game_state.h"

struct SolverPush {
    uint8_t side;  // PushSide 1..4
    uint8_t line;  // the row (right, left) or column (bottom, top), 1..6
};

enum SolveStatus {
    SOLVE_FOUND,         // pushes holds a shortest solution
    SOLVE_NOT_WITHIN,    // none of at most max_pushes pushes exists
    SOLVE_MEMORY_BOUND,  // the hash sets filled up first
    SOLVE_TIME_BOUND,    // max_seconds passed first
    SOLVE_IMPOSSIBLE,    // the goal can never be reached (reason says why)
};

struct SolveLimits {
    int max_pushes = 30;
    // Everything the search holds at once: the two hash sets (which double
    // while the old and the new one fit together) and the lists of the
    // positions last reached.
    uint64_t memory_bytes = 1024ull << 20;
    double max_seconds = 0;  // 0 = no limit
};

struct SolveResult {
    SolveStatus status = SOLVE_NOT_WITHIN;
    std::vector<SolverPush> pushes;
    std::string reason;      // for SOLVE_IMPOSSIBLE
    int depth_searched = 0;  // no solution is shorter than this + 1 (or the length found)
    uint64_t positions = 0;  // positions stored, both sides
    uint64_t pushes_tried = 0;
    double seconds = 0;
};

SolveResult solve_level(const LevelRecord& level, const SolveLimits& limits);

// Applies pushes to the level's start with the game's push; true when the
// board then equals the goal field (all 64 cells).
bool pushes_solve_level(const LevelRecord& level, const std::vector<SolverPush>& pushes);

// The click of the headless runner's script that makes this push in play,
// and its words ("right 3": the held tile pushed in from the right, row 3).
void push_click(SolverPush push, int* x, int* y);
std::string push_words(SolverPush push);
