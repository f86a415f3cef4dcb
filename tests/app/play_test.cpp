// Level play: the task screen, the thumbnail, and whole games of small
// level sets driven by scripted clicks.
#include "app/play_fixture.h"

namespace {

TEST_F(PlayTest, ThumbnailTakesEverySecondPixelOfTheGoalArea) {
    uint8_t* task = buffer_pixels(4);
    for (int i = 0; i < SCREEN_SIZE; ++i) task[i] = static_cast<uint8_t>((i % 320) * 7 + (i / 320) * 13);
    std::memset(buffer_pixels(1), 5, SCREEN_SIZE);
    make_thumbnail();
    const uint8_t* play = buffer_pixels(1);
    for (int k = 0; k <= 79; ++k)
        for (int j = 0; j <= 98; ++j) {
            int sx = 66 + 2 * j, sy = 24 + 2 * k;
            ASSERT_EQ(play[(41 + k) * 320 + 213 + j], static_cast<uint8_t>(sx * 7 + sy * 13)) << j << "," << k;
        }
    // Nothing around the 99 x 80 picture at (213, 41) changes.
    for (int y = 40; y <= 121; ++y) {
        EXPECT_EQ(play[y * 320 + 212], 5) << y;
        EXPECT_EQ(play[y * 320 + 312], 5) << y;
    }
    for (int x = 212; x <= 312; ++x) {
        EXPECT_EQ(play[40 * 320 + x], 5) << x;
        EXPECT_EQ(play[121 * 320 + x], 5) << x;
    }
}

TEST_F(PlayTest, TaskScreenShowsGoalFieldAndMoveRange) {
    struct Case {
        uint8_t limit;
        uint8_t typed;
        const char* line;
    };
    const std::vector<Case> cases = {
        {7, 0, ".... zu schaffen in maximal > 3 bis 7 Zuegen !"},
        {7, 1, ".... zu schaffen in maximal > 3 bis 7 Zuegen !"},
        {3, 0, ".... zu schaffen in maximal > -1 bis 3 Zuegen !"},
        {0, 1, ".... zu schaffen in maximal > -4 bis 0 Zuegen !"},
        {255, 1, ".... zu schaffen in maximal > 251 bis 255 Zuegen !"},
    };
    for (const Case& c : cases) {
        SetUp();
        game.level = 9;
        LevelRecord& r = game.level_set[9];
        r.move_limit = c.limit;
        r.goal_field[cell_index(1, 1)] = 1;
        r.goal_field[cell_index(6, 6)] = 71;
        r.goal_field[cell_index(4, 2)] = 30;
        r.goal_field[cell_index(0, 0)] = 50;   // border: never shown
        r.goal_field[cell_index(2, 3)] = 200;  // below the sheet: draws nothing
        game.board[cell_index(5, 5)] = 44;     // the board itself is not shown
        game.task_typed = c.typed;
        ASSERT_TRUE(headless_set_script("click 1 1\n"));
        uint64_t start = headless_now_ms();
        show_task();
        uint64_t took = headless_now_ms() - start;
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
        int glyphs = 0;
        for (const char* p = c.line; *p; ++p) glyphs += *p != ' ';
        if (c.typed == 0) {
            EXPECT_GE(took, 80u * glyphs) << c.line << ": typed row by row";
        } else {
            EXPECT_LT(took, 80u) << c.line << ": drawn at once";
        }
        const uint8_t* task = buffer_pixels(4);
        auto at = [&](int x, int y) { return task[y * 320 + x]; };
        EXPECT_EQ(at(66, 24), tile_colour(1)) << c.line;
        EXPECT_EQ(at(66 + 30, 24 + 23), tile_colour(1)) << c.line;
        EXPECT_EQ(at(66 + 31, 24), TASK_BACKGROUND) << c.line;
        EXPECT_EQ(at(226, 154), tile_colour(71)) << c.line;
        EXPECT_EQ(at(162, 50), tile_colour(30)) << c.line;
        EXPECT_EQ(at(98, 76), TASK_BACKGROUND) << c.line;    // tile 200
        EXPECT_EQ(at(194, 128), TASK_BACKGROUND) << c.line;  // board cell (5, 5) position
        EXPECT_EQ(at(40, 0), TASK_BACKGROUND) << c.line;
        // Buffer 4 holds the picture without the line; the display has both.
        for (int y = 183; y < 191; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(at(x, y), TASK_BACKGROUND) << c.line;
        const uint8_t* shown = vga_page(vga_shown_page());
        EXPECT_EQ(shown[24 * 320 + 66], tile_colour(1));
        signature_font::expect_line(shown, c.line, -1, 183, 15, c.line);
    }
}

// A level whose start field is one push from the left into row 3 away
// from its goal; the held tile is not compared.
void make_one_push_level(int index, uint8_t limit) {
    LevelRecord& r = game.level_set[index];
    r.code[0] = 1;
    r.move_limit = limit;
    r.start_tile = 7;
    for (int c = 1; c <= 6; ++c) r.start_field[cell_index(c, 3)] = static_cast<TileId>(c);
    std::memcpy(r.goal_field, r.start_field, BOARD_SIZE);
    r.goal_field[cell_index(1, 3)] = 7;
    for (int c = 2; c <= 6; ++c) r.goal_field[cell_index(c, 3)] = static_cast<TileId>(c - 1);
    r.start_field[cell_index(7, 7)] = r.goal_field[cell_index(7, 7)] = 9;  // borders count, equal here
}

void make_solved_level(int index, uint8_t limit) {
    LevelRecord& r = game.level_set[index];
    r.code[0] = 2;
    r.move_limit = limit;
    r.start_tile = 12;
    r.start_field[cell_index(2, 2)] = r.goal_field[cell_index(2, 2)] = 5;
}

const char* const TASK = "click 1 1\n";      // closes a task screen
const char* const COUNTERS = "click 1 1\n";  // closes the result screen
const char* const PUSH_LEFT_ROW3 = "click 4 70\n";
const char* const PUSH_RIGHT_ROW3 = "click 205 70\n";
const char* const YES = "click 100 100\n";
const char* const NO = "click 190 100\n";
const char* const NAME_AND_LEAVE = "type AB\nkey 13\nclick 200 180\n";
const char* const LEAVE = "click 200 180\n";

std::string join(const std::vector<const char*>& parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

TEST_F(PlayTest, StartFieldEqualToGoalIsSolvedBeforeAnyClick) {
    make_solved_level(0, 5);
    run(join({TASK, COUNTERS, NAME_AND_LEAVE}));
    EXPECT_EQ(game.moves, 0);
    EXPECT_EQ(game.level, 0);                 // the game ended after level 0
    EXPECT_EQ(game.best_score, 6 * 50 + 15);  // score itself went into the table
    EXPECT_EQ(highscores.scores[9], 6 * 50 + 15);
    EXPECT_EQ(game.task_shown, 0);
}

TEST_F(PlayTest, ButtonsAndConfirmationsKeepOrRestartTheLevel) {
    struct Case {
        const char* name;
        std::vector<const char*> play;  // between the task screen and the solution
        int16_t moves;
        int task_screens;  // the opening one included
        int confirm_boxes;
    };
    const std::vector<Case> cases = {
        {"solve at once", {PUSH_LEFT_ROW3}, 1, 1, 0},
        {"declined restart keeps the board",
         {PUSH_RIGHT_ROW3, "click 150 190\n", NO, PUSH_LEFT_ROW3, PUSH_LEFT_ROW3},
         3,
         1,
         1},
        {"confirmed restart starts over without the task screen",
         {PUSH_RIGHT_ROW3, PUSH_RIGHT_ROW3, "click 132 186\n", YES, PUSH_LEFT_ROW3},
         1,
         1,
         1},
        {"restart button right bound", {"click 188 199\n", YES, PUSH_LEFT_ROW3}, 1, 1, 1},
        {"declined new game and quit",
         {PUSH_RIGHT_ROW3, "click 231 199\n", NO, "click 318 186\n", NO, "click 286 190\n", NO, "click 287 190\n", NO,
          PUSH_LEFT_ROW3, PUSH_LEFT_ROW3},
         3,
         1,
         4},
        {"task view again", {"click 89 186\n", TASK, "click 131 199\n", TASK, PUSH_LEFT_ROW3}, 1, 3, 0},
        {"no button, no zone",
         {"click 88 190\n", "click 100 185\n", "click 319 190\n", "click 319 199\n", "click 200 100\n",
          "click 100 164\n", "click 100 100\n", "click 211 70\n", PUSH_LEFT_ROW3},
         1,
         1,
         0},
    };
    for (const Case& c : cases) {
        SetUp();
        make_one_push_level(0, 5);
        std::vector<const char*> script = {TASK};
        script.insert(script.end(), c.play.begin(), c.play.end());
        script.insert(script.end(), {COUNTERS, NAME_AND_LEAVE});
        run(join(script));
        EXPECT_EQ(game.best_score, (5 - c.moves + 1) * 50 + 15) << c.name;
        EXPECT_EQ(game.thumbnail_shown, 0) << c.name;
        // Each task screen loads its picture, each confirmation its box.
        EXPECT_EQ(trace_count("ZARORI7.PIC"), c.task_screens) << c.name;
        EXPECT_EQ(trace_count("REZIRA3.PCC"), c.confirm_boxes) << c.name;
    }
}

TEST_F(PlayTest, TaskViewsTypeTheLineSlowlyAgainAfterARestart) {
    // Glyphs of ".... zu schaffen in maximal > 1 bis 5 Zuegen !", 80 ms each
    // when typed.
    const unsigned typing_ms = 80u * 36u;
    struct Case {
        const char* name;
        std::vector<const char*> before;  // before two task views in a row
        bool typed;
    };
    const std::vector<Case> cases = {
        {"opening task screen shown", {}, false},
        {"after a confirmed restart", {"click 150 190\n", YES}, true},
        {"after a declined restart", {"click 150 190\n", NO}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        make_one_push_level(0, 5);
        std::vector<const char*> script = {TASK};
        script.insert(script.end(), c.before.begin(), c.before.end());
        script.insert(script.end(),
                      {"click 100 190\n", TASK, "click 100 190\n", TASK, PUSH_LEFT_ROW3, COUNTERS, NAME_AND_LEAVE});
        run(join(script));
        // The gap between the last two task screens is the first one's line.
        std::vector<long> opens;
        std::string trace = headless_trace();
        for (size_t at = trace.find("ZARORI7.PIC"); at != std::string::npos; at = trace.find("ZARORI7.PIC", at + 1)) {
            size_t line = trace.rfind('\n', at);
            opens.push_back(std::stol(trace.substr(line == std::string::npos ? 0 : line + 1)));
        }
        ASSERT_EQ(opens.size(), 3u) << c.name;
        long gap = opens[2] - opens[1];
        if (c.typed) {
            EXPECT_GE(gap, static_cast<long>(typing_ms)) << c.name;
        } else {
            EXPECT_LT(gap, 80) << c.name;
        }
    }
}

TEST_F(PlayTest, ConfirmedNewGameLeavesThroughTheHighScoreScreen) {
    for (const char* button : {"click 231 186\n", "click 250 190\n", "click 286 199\n"}) {
        SetUp();
        make_one_push_level(0, 5);
        run(join({TASK, PUSH_RIGHT_ROW3, button, YES, LEAVE}));
        EXPECT_EQ(game.moves, 1) << button;
        EXPECT_EQ(game.level, 0) << button;
        EXPECT_EQ(game.current_tile, 1) << button;            // the board stays as the player left it
        EXPECT_EQ(trace_count("ZARORI12.PIC"), 1) << button;  // the high-score screen
    }
}

TEST_F(PlayTest, SoundButtonOpensTheSoundSettings) {
    // Without any sound driver the settings show the no-sound message box.
    for (const char* button : {"click 189 186\n", "click 230 199\n"}) {
        SetUp();
        make_one_push_level(0, 5);
        run(join({TASK, button, "click 100 100\n", PUSH_LEFT_ROW3, COUNTERS, NAME_AND_LEAVE}));
        EXPECT_EQ(trace_count("REZIRA4.PCC"), 1) << button;
        EXPECT_EQ(game.best_score, 5 * 50 + 15) << button;
    }
}

using PlayDeathTest = PlayTest;

TEST_F(PlayDeathTest, ConfirmedQuitEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child sets up a scratch directory of its own and ends without
    // removing it: it goes inside this test's, which TearDown removes.
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmpdir = tmpdir ? tmpdir : "";
    ::setenv("TMPDIR", dir_.c_str(), 1);
    for (const char* button : {"click 287 186\n", "click 318 199\n"}) {
        EXPECT_EXIT(
            {
                SetUp();
                make_one_push_level(0, 5);
                // Quit, yes, leave the high-score screen, click the farewell picture.
                headless_set_script(join({TASK, button, YES, LEAVE, "click 1 1\n"}).c_str());
                play_game();
                std::exit(99);  // play_game came back: the quit did not end the program
            },
            ::testing::ExitedWithCode(0), "")
            << button;
    }
    if (tmpdir)
        ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(PlayTest, LevelsFollowInOrderAndScoreByTheirNumber) {
    make_solved_level(0, 4);
    make_solved_level(1, 9);
    game.level_set[1].code[0] = 0;  // an incomplete level in between is played too
    make_solved_level(2, 2);
    game.last_level = 2;
    const char* bonus_end = "click 250 190\n";  // the easy bonus game's end button
    run(join({TASK, COUNTERS, TASK /* pass code */, bonus_end, TASK, COUNTERS, TASK, bonus_end, TASK, COUNTERS,
              NAME_AND_LEAVE}));
    const int32_t expected = (5 * 50 + 15) + (10 * 50 * 2 + 30) + (3 * 50 * 3 + 45);
    EXPECT_EQ(game.best_score, expected);
    EXPECT_EQ(game.level, 0);
}

TEST_F(PlayTest, MusicTrackCyclesOnlyWhileMusicIsOn) {
    struct Case {
        uint8_t on, track_before, track_after;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {1, 0, 2, {"ZELO4.MSD", "ZELO2.MSD"}},
        {1, 3, 1, {"ZELO1.MSD", "ZELO4.MSD"}},
        {0, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        make_solved_level(0, 4);
        make_solved_level(1, 4);
        game.last_level = 1;
        music.music_on = c.on;
        game.music_track = c.track_before;
        run(join({TASK, COUNTERS, TASK, "click 250 190\n", TASK, COUNTERS, NAME_AND_LEAVE}));
        EXPECT_EQ(game.music_track, c.track_after);
        std::string trace = headless_trace();
        size_t at = 0;
        for (const std::string& f : c.files) {
            at = trace.find(f, at);
            EXPECT_NE(at, std::string::npos) << f << " in order";
        }
        if (c.files.empty()) {
            EXPECT_EQ(trace.find(".MSD"), std::string::npos);
        }
    }
}

}  // namespace
