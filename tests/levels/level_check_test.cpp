// `check`: each fault of a level found and named, a clean set passes, and
// the exit status says which.
#include <gtest/gtest.h>

#include <filesystem>

#include "level_check.h"
#include "levels_support.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

using levels_test::forged_set;

// Two complete, distinct, solvable levels at 0 and 1.
LevelSetImage clean_set() {
    // Both levels share this goal of tiles 1..36, so hands 40 and 41 are tiles found nowhere on
    // it. The limits come out as 6 (two pushes plus 4) and 5 (one push plus 4).
    Board goal;
    levels_test::distinct_goal(goal);
    LevelSetImage set{};
    set.records[0] = levels_test::recorded_level(goal, 40, {{PUSH_LEFT, 2}, {PUSH_TOP, 5}});
    set.records[1] = levels_test::recorded_level(goal, 41, {{PUSH_RIGHT, 6}});
    set.records[1].code[4] = 1;  // 1 2 3 4 1, not level 0's 1 2 3 4 5
    return set;
}

TEST(LevelCheck, ForgedAndCleanSetsHaveNoProblems) {
    EXPECT_TRUE(check_level_set(forged_set()).empty());
    EXPECT_TRUE(check_level_set(clean_set()).empty());
}

TEST(LevelCheck, FindsEachFaultInTheLevelThatHasIt) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must capture nothing. It gets level 1 by
        // reference and changes it in place; the whole set is passed too for faults that span
        // levels.
        void (*spoil)(LevelRecord& level1, LevelSetImage& set);
        const char* expected;
    };
    // Each expected text is only a part of the message. Codes print as letters, 1 as A to 5 as E
    // and 0 as a dash, so 1 0 3 4 1 reads A - C D A. Setting the last symbol back to 5 gives level
    // 0's code again. Tile 50 is neither on the goal 1..36 nor the hand 41, so the start cannot
    // hold it.
    const Case cases[] = {
        {"duplicate code", [](LevelRecord& r, LevelSetImage&) { r.code[4] = 5; },
         "code A B C D E is also level 0's; the pass-code search finds level 0"},
        {"start matches goal",
         [](LevelRecord& r, LevelSetImage&) {
             std::memcpy(r.start_field, r.goal_field, BOARD_SIZE);
             r.start_tile = 0;  // the tiles stay those of the goal and an empty hand
         },
         "the start field already matches the goal"},
        {"tile beyond 71 on the board", [](LevelRecord& r, LevelSetImage&) { r.goal_field[cell_index(3, 4)] = 72; },
         "goal cell 3 4 holds 72, not a tile 1..71"},
        {"start tile beyond 71", [](LevelRecord& r, LevelSetImage&) { r.start_tile = 200; },
         "start tile 200 is not a tile 1..71"},
        {"move limit 0", [](LevelRecord& r, LevelSetImage&) { r.move_limit = 0; },
         "move limit 0 on a level with tiles"},
        {"code with a gap", [](LevelRecord& r, LevelSetImage&) { r.code[1] = 0; },
         "code A - C D A has a gap: it cannot be entered"},
        {"code value no symbol", [](LevelRecord& r, LevelSetImage&) { r.code[2] = 6; },
         "holds a value that is no symbol"},
        {"border differs", [](LevelRecord& r, LevelSetImage&) { r.start_field[cell_index(7, 2)] = 9; },
         "border cell 7 2 differs between goal and start"},
        {"goal needs tiles the start lacks",
         [](LevelRecord& r, LevelSetImage&) { r.goal_field[cell_index(1, 1)] = 50; },
         "the goal needs tile 50 more often than the start holds it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for each case, so one fault cannot leak into the next.
        LevelSetImage set = clean_set();
        c.spoil(set.records[1], set);
        const std::vector<LevelProblem> problems = check_level_set(set);
        bool seen = false;
        // One change may bring more than one message, so the expected one may stand anywhere in
        // the list. Each must name level 1, though: a shared code counts against the later level
        // and not against level 0.
        for (const LevelProblem& p : problems) {
            EXPECT_EQ(p.level, 1) << p.text;
            seen = seen || p.text.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(seen) << (problems.empty() ? "no problem found" : problems[0].text);
    }
}

TEST(LevelCheck, IncompleteLevelsShareCodesWithoutComplaint) {
    // The search never lands on an incomplete level, so its code is free;
    // only its own faults count.
    LevelSetImage set = clean_set();
    // Level 5 keeps level 0's code 1 2 3 4 5, which would be a duplicate if the level were
    // complete.
    set.records[5] = set.records[0];
    set.records[5].move_limit = 0;
    // Limit 0 on a level that still has tiles is a fault of its own, so the fields and the hand
    // are emptied as well. What is left to complain about is the shared code alone.
    std::memset(set.records[5].goal_field, 0, BOARD_SIZE);
    std::memset(set.records[5].start_field, 0, BOARD_SIZE);
    set.records[5].start_tile = 0;
    EXPECT_TRUE(check_level_set(set).empty());
}

TEST(LevelCheck, ExitStatusIsZeroOnlyWhenClean) {
    std::filesystem::path dir;
    ASSERT_TRUE(renew_scratch_dir(dir, "zeltox-levels-check"));
    write_bytes(dir / "clean.lev", level_set_bytes(clean_set()));
    LevelSetImage spoiled = clean_set();
    spoiled.records[1].code[4] = 5;
    write_bytes(dir / "spoiled.lev", level_set_bytes(spoiled));
    const auto clean = levels_test::run_levels({"check", (dir / "clean.lev").string()}, dir.string());
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "2 complete levels, 0 problems\n");
    // Status 1 means the file was read and problems were found; the missing file below gives 2.
    const auto bad = levels_test::run_levels({"check", (dir / "spoiled.lev").string()}, dir.string());
    EXPECT_EQ(bad.status, 1);
    // With start position 0, rfind matches only at the very beginning, so this asks whether the
    // output starts with the text.
    EXPECT_EQ(bad.out.rfind("level 1: code A B C D E is also level 0's", 0), 0u) << bad.out;
    const auto missing = levels_test::run_levels({"check", (dir / "none.lev").string()}, dir.string());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A set the game has nothing to play in fails the check, whether it is all
// zero or holds only levels that are not complete.
TEST(LevelCheck, ASetWithoutACompleteLevelFails) {
    std::filesystem::path dir;
    ASSERT_TRUE(renew_scratch_dir(dir, "zeltox-levels-check"));
    LevelSetImage partial{};
    partial.records[4].move_limit = 9;  // no tiles, no code: not complete
    const struct {
        const char* name;
        LevelSetImage set;
    } cases[] = {{"all zero", LevelSetImage{}}, {"only incomplete levels", partial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(dir / "set.lev", level_set_bytes(c.set));
        const auto r = levels_test::run_levels({"check", (dir / "set.lev").string()}, dir.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("no complete level: the game has nothing to play\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("0 complete levels"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(dir);
}

// A file offered as the player's level set (the page's upload) is taken
// only when it is one whole set the check passes with a level to play.
TEST(LevelCheck, AnOfferedFileIsRefusedUnlessItIsAWholeCleanPlayableSet) {
    std::vector<uint8_t> clean = level_set_bytes(clean_set());
    LevelSetImage two_faults = clean_set();
    two_faults.records[1].code[4] = 5;  // level 0's code
    two_faults.records[5] = two_faults.records[0];
    two_faults.records[5].move_limit = 0;  // tiles, but no start field
    std::vector<uint8_t> longer = clean;
    longer.push_back(0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal;  // the start of it; "" when taken
    } cases[] = {
        {"clean", clean, ""},
        {"the forged set", level_set_bytes(forged_set()), ""},
        {"one byte short", std::vector<uint8_t>(clean.begin(), clean.end() - 1), "20249 bytes, not the 20250"},
        {"one byte long", longer, "20251 bytes, not the 20250"},
        {"empty", {}, "0 bytes"},
        {"two faults", level_set_bytes(two_faults), "level 1: code A B C D E is also level 0's"},
        {"all zero", level_set_bytes(LevelSetImage{}), NO_COMPLETE_LEVEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = level_set_refusal(c.bytes.data(), c.bytes.size());
        if (*c.refusal == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
    }
    const std::string two = level_set_refusal(level_set_bytes(two_faults).data(), LEVEL_SET_SIZE);
    EXPECT_NE(two.find("(and 1 more)"), std::string::npos) << two;
}

}  // namespace
