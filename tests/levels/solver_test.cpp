// The solver: shortest solutions of small crafted levels (checked against a
// plain search through the game's own click mapping and push), honest
// answers at its bounds and for levels that cannot be solved, and every
// forged level of up to ten recorded pushes solved within its limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "levels.h"
#include "levels_support.h"
#include "puzzle/push.h"
#include "solver.h"
#include "puzzle/level_set.h"

namespace {

using levels_test::distinct_goal;
using levels_test::forged_set;
using levels_test::recorded_level;

// Plays pushes as clicks through the game: push_zone_from_click, then
// push_tile, as level play does. True when the board then matches.
bool clicks_solve(const LevelRecord& level, const std::vector<SolverPush>& pushes) {
    game.level_set[0] = level;
    load_start_field(0);
    for (SolverPush p : pushes) {
        int x, y;
        push_click(p, &x, &y);
        push_zone_from_click(static_cast<int16_t>(x), static_cast<int16_t>(y));
        if (game.push_side != p.side) return false;
        push_tile();
    }
    return board_matches_goal(0);
}

// Whether some sequence of exactly n pushes (n >= 1) solves the level, by
// trying all of them with the game's push_tile.
bool solvable_in(int n) {
    Board saved;
    std::memcpy(saved, game.board, BOARD_SIZE);
    const int16_t hand = game.current_tile;
    for (uint8_t side = 1; side <= 4; ++side)
        for (int16_t line = 1; line <= 6; ++line) {
            game.push_side = side;
            game.push_row = side == PUSH_RIGHT || side == PUSH_LEFT ? line : 0;
            game.push_col = game.push_row == 0 ? line : 0;
            push_tile();
            const bool ok = n == 1 ? board_matches_goal(0) : solvable_in(n - 1);
            std::memcpy(game.board, saved, BOARD_SIZE);
            game.current_tile = hand;
            if (ok) return true;
        }
    return false;
}

bool shorter_exists(const LevelRecord& level, size_t length) {
    game.level_set[0] = level;
    for (size_t n = 1; n < length; ++n) {
        load_start_field(0);
        if (solvable_in(static_cast<int>(n))) return true;
    }
    return false;
}

SolveLimits limits(int max_pushes) {
    SolveLimits l;
    l.max_pushes = max_pushes;
    l.memory_bytes = 256ull << 20;
    return l;
}

// A goal with few kinds of tile: repeats let other push sequences reach it.
void striped_goal(Board& goal) {
    std::memset(goal, 0, BOARD_SIZE);
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) goal[cell_index(col, row)] = static_cast<TileId>(1 + (col + row) % 3);
}

TEST(Solver, FindsTheShortestSolutionOfCraftedLevels) {
    struct Case {
        const char* name;
        bool striped;
        std::vector<SolverPush> recorded;
        size_t shortest;
    };
    const Case cases[] = {
        {"one push", false, {{PUSH_LEFT, 3}}, 1},
        {"two lines", false, {{PUSH_LEFT, 3}, {PUSH_TOP, 2}}, 2},
        {"three crossing lines", false, {{PUSH_BOTTOM, 1}, {PUSH_RIGHT, 1}, {PUSH_TOP, 6}}, 3},
        // The line and the hand are a ring of seven: four pushes one way
        // are undone by three more the same way.
        {"four round one row", false, {{PUSH_RIGHT, 2}, {PUSH_RIGHT, 2}, {PUSH_RIGHT, 2}, {PUSH_RIGHT, 2}}, 3},
        {"pushed there and back", false, {{PUSH_TOP, 4}, {PUSH_BOTTOM, 4}, {PUSH_LEFT, 5}}, 1},
        {"repeated tiles", true, {{PUSH_LEFT, 1}, {PUSH_LEFT, 2}, {PUSH_LEFT, 3}, {PUSH_TOP, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board goal;
        c.striped ? striped_goal(goal) : distinct_goal(goal);
        const LevelRecord level = recorded_level(goal, c.striped ? 3 : 40, c.recorded);
        const SolveResult r = solve_level(level, limits(12));
        ASSERT_EQ(r.status, SOLVE_FOUND);
        if (c.shortest != 0) {
            EXPECT_EQ(r.pushes.size(), c.shortest);
        }
        EXPECT_LE(r.pushes.size(), c.recorded.size());
        EXPECT_TRUE(pushes_solve_level(level, r.pushes));
        EXPECT_TRUE(clicks_solve(level, r.pushes)) << "the clicks make other pushes in play";
        EXPECT_FALSE(shorter_exists(level, r.pushes.size()));
    }
}

TEST(Solver, StartEqualToGoalStillNeedsAPush) {
    // The game compares only after a push.
    Board goal;
    distinct_goal(goal);
    const LevelRecord moving = recorded_level(goal, 40, {});
    const SolveResult two = solve_level(moving, limits(10));
    ASSERT_EQ(two.status, SOLVE_FOUND);
    EXPECT_EQ(two.pushes.size(), 2u);
    EXPECT_TRUE(clicks_solve(moving, two.pushes));

    Board plain{};  // all empty, empty hand: any push changes nothing
    const LevelRecord still = recorded_level(plain, 0, {});
    const SolveResult one = solve_level(still, limits(10));
    ASSERT_EQ(one.status, SOLVE_FOUND);
    EXPECT_EQ(one.pushes.size(), 1u);
    EXPECT_TRUE(clicks_solve(still, one.pushes));
}

// A bound below the pushes a matching start needs finds nothing, like any
// other search that the bound cuts short.
TEST(Solver, ABoundBelowTheOnePushOfAMatchingStartFindsNothing) {
    Board goal;
    distinct_goal(goal);
    Board plain{};
    const struct {
        const char* name;
        LevelRecord level;
        int bound;
    } cases[] = {{"one push needed, bound 0", recorded_level(plain, 0, {}), 0},
                 {"two pushes needed, bound 0", recorded_level(goal, 40, {}), 0},
                 {"two pushes needed, bound 1", recorded_level(goal, 40, {}), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveResult r = solve_level(c.level, limits(c.bound));
        EXPECT_EQ(r.status, SOLVE_NOT_WITHIN);
        EXPECT_TRUE(r.pushes.empty());
        EXPECT_EQ(r.depth_searched, c.bound);
    }
}

TEST(Solver, LevelsThatCanNeverBeSolvedSaySo) {
    Board goal;
    distinct_goal(goal);
    LevelRecord border = recorded_level(goal, 40, {{PUSH_LEFT, 1}});
    border.start_field[cell_index(0, 4)] = 9;
    LevelRecord foreign = recorded_level(goal, 40, {{PUSH_LEFT, 1}});
    foreign.goal_field[cell_index(2, 2)] = 60;
    for (const LevelRecord* level : {&border, &foreign}) {
        const SolveResult r = solve_level(*level, limits(20));
        EXPECT_EQ(r.status, SOLVE_IMPOSSIBLE);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(r.pushes.empty());
    }
}

TEST(Solver, StopsHonestlyAtEachBound) {
    const LevelRecord& deep = forged_set().records[FORGE_LEVEL_COUNT - 1];
    // Every push is an even permutation of the 37 tiles, so with all tiles
    // different two swapped ones are out of reach however long one looks.
    Board goal;
    distinct_goal(goal);
    LevelRecord swapped = recorded_level(goal, 40, {});
    std::swap(swapped.start_field[cell_index(1, 1)], swapped.start_field[cell_index(2, 1)]);

    struct Case {
        const char* name;
        const LevelRecord* level;
        SolveLimits limits;
        SolveStatus expected;
    };
    SolveLimits tiny_memory = limits(40);
    tiny_memory.memory_bytes = 1u << 20;
    SolveLimits no_time = limits(40);
    no_time.max_seconds = 1e-9;
    const Case cases[] = {{"push bound", &swapped, limits(6), SOLVE_NOT_WITHIN},
                          {"memory bound", &deep, tiny_memory, SOLVE_MEMORY_BOUND},
                          {"time bound", &deep, no_time, SOLVE_TIME_BOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveResult r = solve_level(*c.level, c.limits);
        EXPECT_EQ(r.status, c.expected);
        EXPECT_TRUE(r.pushes.empty());
        EXPECT_LT(r.depth_searched, 40);
        if (c.expected == SOLVE_NOT_WITHIN) {
            EXPECT_EQ(r.depth_searched, 6);
        }
    }
}

// The address space held to what is mapped now plus a little: the search
// that may take a tebibyte must stop at the memory bound when the system
// says no, for its tables and its frontier alike, not die of it.
TEST(Solver, AnAllocationTheSystemRefusesStopsTheSearchAtTheMemoryBound) {
    const LevelRecord& deep = forged_set().records[FORGE_LEVEL_COUNT - 1];
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        char line[256];
        unsigned long long vm_kib = 0;
        while (status && std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmSize: %llu kB", &vm_kib) == 1) break;
        if (status) std::fclose(status);
        if (vm_kib == 0) _exit(20);
        const rlim_t cap = static_cast<rlim_t>(vm_kib << 10) + (192ull << 20);
        const struct rlimit rl = {cap, cap};
        if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(21);
        SolveLimits huge = limits(60);
        huge.memory_bytes = 1ull << 40;
        huge.max_seconds = 300;
        const SolveResult r = solve_level(deep, huge);
        _exit(r.status == SOLVE_MEMORY_BOUND && r.pushes.empty() ? 0 : 10 + r.status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the search died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + status, or the sanitizer's exit when an allocation failed";
}

// Forged levels recorded with at most ten pushes.
std::vector<int> shallow_forged_levels() {
    std::vector<int> levels;
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level)
        if (forge_level_push_count(level) <= 10) levels.push_back(level);
    return levels;
}

class SolverForgedLevel : public ::testing::TestWithParam<int> {};

TEST_P(SolverForgedLevel, SolvedWithinItsLimitAndNoLongerThanRecorded) {
    const int level = GetParam();
    const LevelRecord& r = forged_set().records[level];
    // The recorded pushes bound the search; the shortest may be shorter.
    SolveLimits bound = limits(static_cast<int>(forge_level_pushes(level).size()));
    bound.memory_bytes = 1ull << 30;
    const SolveResult s = solve_level(r, bound);
    ASSERT_EQ(s.status, SOLVE_FOUND);
    EXPECT_LE(s.pushes.size(), forge_level_pushes(level).size());
    EXPECT_LE(s.pushes.size(), r.move_limit);
    EXPECT_TRUE(clicks_solve(r, s.pushes));
}

INSTANTIATE_TEST_SUITE_P(UpToTenPushes, SolverForgedLevel, ::testing::ValuesIn(shallow_forged_levels()));

TEST(SolverForgedLevels, TheShallowOnesReachTenPushes) {
    // The list above must not shrink to the trivial levels.
    const std::vector<int> levels = shallow_forged_levels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(forge_level_push_count(levels.back()), 10);
}

}  // namespace
