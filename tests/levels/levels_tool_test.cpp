// The zeltox-levels command line: help for every command, clear errors for
// bad use, and a solution printed as clicks that the headless runner plays
// through to the solved level on the forged data set.
#include <gtest/gtest.h>

#include <filesystem>

#include "levels.h"
#include "levels_support.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

using levels_test::run_levels;

// Runs the zeltox-levels binary through run_levels and checks its exit status and both output
// streams. Status 0 means success, 1 a search that found no solution within its bound, and 2 bad
// use. Each test works in a scratch directory that the fixture renews beforehand and removes
// afterwards, and tests that need a valid set first call put_forged_set. The last test goes
// further and plays the printed clicks in the headless runner.
class LevelsTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-levels-tool")); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put_forged_set() const { write_bytes(path("VIDUVI.LEV"), level_set_bytes(levels_test::forged_set())); }
    std::filesystem::path dir_;
};

TEST_F(LevelsTool, EveryCommandHasHelp) {
    for (const char* command : {"export", "import", "render", "check", "solve"}) {
        SCOPED_TRACE(command);
        const auto r = run_levels({command, "--help"}, dir_.string());
        EXPECT_EQ(r.status, 0);
        // The help must open with the command's own name, so a general usage text printed for
        // every command would fail.
        EXPECT_EQ(r.out.rfind(std::string("zeltox-levels ") + command, 0), 0u) << r.out;
    }
    const auto all = run_levels({"--help"}, dir_.string());
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("usage: zeltox-levels export"), std::string::npos);
}

TEST_F(LevelsTool, BadUseIsAnErrorWithStatusTwo) {
    // A valid set is in place, so the cases that name it fail because of their other arguments and
    // not because of the file.
    put_forged_set();
    const std::string set = path("VIDUVI.LEV");
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // Level 150 is the first number past the last level, 149. The two render cases differ only in
    // --data: leaving it out is a usage error, while naming a missing directory gets as far as
    // trying to open it.
    const Case cases[] = {
        {{}, "usage:"},
        {{"frobnicate", set}, "unknown command 'frobnicate'"},
        {{"export"}, "usage:"},
        {{"solve", set}, "usage:"},
        {{"solve", set, "--level", "150"}, "cannot use '--level 150'"},
        {{"solve", set, "--level", "3", "--max-pushes", "x"}, "cannot use '--max-pushes x'"},
        {{"render", set, "--level", "1", "-o", path("x.png")}, "usage:"},
        {{"render", set, "--data", path("nowhere"), "--level", "1", "-o", path("x.png")}, "cannot open"},
        {{"check", path("missing.lev")}, "cannot open"},
        {{"export", set, "--strange"}, "cannot use '--strange'"},
    };
    for (const Case& c : cases) {
        // The first case has no arguments, so args[0] may be read only after the check for empty.
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args[0]);
        const auto r = run_levels(c.args, dir_.string());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

TEST_F(LevelsTool, NoSolutionWithinTheBoundIsSaidPlainly) {
    put_forged_set();
    const int deep = FORGE_LEVEL_COUNT - 1;
    const auto r =
        run_levels({"solve", path("VIDUVI.LEV"), "--level", std::to_string(deep), "--max-pushes", "3"}, dir_.string());
    EXPECT_EQ(r.status, 1);
    // The answer goes to standard output and is compared whole. Running out of pushes is a result
    // with status 1, not bad use with status 2.
    EXPECT_EQ(r.out, "level " + std::to_string(deep) + ": no solution within 3 pushes\n");
}

// A start that already matches its goal still needs a push in play, so a
// bound of 0 finds nothing and says so like any bound too short.
TEST_F(LevelsTool, ABoundOfZeroFindsNoSolutionEvenForAMatchingStart) {
    Board goal;
    levels_test::distinct_goal(goal);
    LevelSetImage set{};
    // With no pushes recorded, the start is a copy of the goal. Tile 40 in the hand is not among
    // the goal's 1 to 36, so any single push spoils the match and a second one is needed to
    // restore it.
    set.records[0] = levels_test::recorded_level(goal, 40, {});
    write_bytes(path("match.lev"), level_set_bytes(set));
    const auto zero = run_levels({"solve", path("match.lev"), "--level", "0", "--max-pushes", "0"}, dir_.string());
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.out, "level 0: no solution within 0 pushes\n");
    const auto two = run_levels({"solve", path("match.lev"), "--level", "0", "--max-pushes", "2"}, dir_.string());
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out.rfind("# level 0: 2 pushes", 0), 0u) << two.out;
}

// Pass code, task screen, then the solver's clicks: the result picture is
// only opened when the board matches the goal.
TEST_F(LevelsTool, SolutionClicksSolveTheLevelInTheHeadlessRunner) {
    e2e::Sandbox box;
    // The forge program fills the sandbox's data directory, while the pass code below comes from
    // forged_set in this process. Both must describe the same levels for the code to open level
    // 30.
    ASSERT_EQ(std::system((std::string(ZELTOX_FORGE_BIN) + " " + box.dir() + "/data > /dev/null").c_str()), 0);
    const int level = 30;
    const LevelRecord& r = levels_test::forged_set().records[level];
    const auto solved =
        run_levels({"solve", box.data_path("VIDUVI.LEV"), "--level", std::to_string(level)}, dir_.string());
    ASSERT_EQ(solved.status, 0) << solved.err;
    ASSERT_EQ(solved.out.rfind("# level 30: ", 0), 0u) << solved.out;

    std::string script = "click 150 165\n";  // title: play
    // Symbols lie 64 pixels apart and the click lands in the middle: symbol 1 gives x = 32 and
    // symbol 5 gives x = 288. A symbol of 0 would give a negative x, so the level's code must use
    // all five places.
    for (uint8_t symbol : r.code) script += "click " + std::to_string(64 * (symbol - 1) + 32) + " 30\n";
    script += "click 200 180\n";  // OK
    script += "click 100 100\n";  // leave the task screen
    const std::string clicks = solved.out;
    // Cuts the solver's output at its last 'click', which leaves the same script without the final
    // push.
    const std::string without_last = script + clicks.substr(0, clicks.rfind("click"));
    // The solver's output is added unedited, so its leading '#' line becomes part of the script
    // too.
    script += clicks;

    const e2e::RunResult played = box.run(script);
    EXPECT_EQ(played.status, 3) << played.errors;
    EXPECT_NE(played.trace.find("open ZARORI8.PIC"), std::string::npos) << e2e::tail(played.trace);
    // The shortened run is the counter-check: the result picture must not open, which ties its
    // opening in the full run to the last push.
    const e2e::RunResult short_one = box.run(without_last);
    EXPECT_EQ(short_one.trace.find("open ZARORI8.PIC"), std::string::npos) << "solved one push early?";
}

}  // namespace
