// Level play: the task screen, the thumbnail, and whole games of small
// level sets driven by scripted clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/highscore.h"
#include "app/pass_code.h"
#include "app/play.h"
#include "app/result.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/push.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/signature_font.h"
#include "support/start_up.h"
#include "support/trace_count.h"

namespace {

constexpr int LAST_CLICK_PENDING = 2;  // see pass_code_test.cpp
constexpr uint8_t TASK_BACKGROUND = 3;

uint8_t tile_colour(int t) { return static_cast<uint8_t>(100 + t); }

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-play"));
        headless_set_dir(dir_.c_str());  // no picture files: buffers keep what is set here
        uint8_t* sheet = buffer_pixels(2);
        for (int t = 1; t <= 71; ++t) {
            SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
            for (int r = 0; r < TILE_HEIGHT; ++r)
                for (int c = 0; c < TILE_WIDTH; ++c) sheet[(p.y + r) * SCREEN_WIDTH + p.x + c] = tile_colour(t);
        }
        std::memset(buffer_pixels(4), TASK_BACKGROUND, SCREEN_SIZE);
        signature_font::install();
        mouse_reset();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void run(const std::string& script) {
        ASSERT_TRUE(headless_set_script(script.c_str()))
            << headless_script_error_line() << ": " << headless_script_error();
        play_game();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    }

    std::filesystem::path dir_;
};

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

// Random level-set files, every byte untrusted: loading, pushing, the play,
// bonus and counters screens, the task screen, the thumbnail, the result and
// the pass-code reveal stay inside their buffers (the sanitizers see every
// access) and keep the rules that hold whatever the tiles are.
class RandomLevelFiles : public PlayTest {
protected:
    using Picture = std::vector<uint8_t>;
    static Picture copy_of(int id) { return Picture(buffer_pixels(id), buffer_pixels(id) + SCREEN_SIZE); }

    // Pixels of buffer id that differ from before outside the inclusive
    // rectangle; 0 when everything outside it stayed.
    static int changed_outside(int id, const Picture& before, int left, int top, int right, int bottom) {
        const uint8_t* now = buffer_pixels(id);
        int n = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                bool inside = x >= left && x <= right && y >= top && y <= bottom;
                if (!inside && now[y * SCREEN_WIDTH + x] != before[y * SCREEN_WIDTH + x]) ++n;
            }
        return n;
    }
    static int changed(int id, const Picture& before) { return changed_outside(id, before, 0, 0, -1, -1); }

    // The six cells of a push's line and the held tile, as a sorted list.
    static std::vector<int> line_and_hand(PushSide side, int line) {
        std::vector<int> v;
        for (int k = 1; k <= 6; ++k) {
            bool row = side == PUSH_RIGHT || side == PUSH_LEFT;
            v.push_back(game.board[row ? cell_index(k, line) : cell_index(line, k)]);
        }
        v.push_back(game.current_tile);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(RandomLevelFiles, StayInsideTheirBuffersAndKeepThePushRules) {
    std::mt19937 rng(20250);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 32; ++round) {
        SetUp();
        std::string what = "round " + std::to_string(round);
        // Mostly whole files; a few short and long ones. Some rounds are
        // sparse so that incomplete records and empty cells occur.
        size_t size = LEVEL_SET_SIZE;
        if (round % 8 == 5) size = static_cast<size_t>(below(LEVEL_SET_SIZE));
        if (round % 8 == 6) size = LEVEL_SET_SIZE + static_cast<size_t>(below(600));
        const int zero_in_16 = (round % 4) * 5;  // 0, 5, 10 or 15 of 16 bytes zero
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes) b = below(16) < zero_in_16 ? 0 : static_cast<uint8_t>(rng());
        write_bytes(dir_ / "VIDUVI.LEV", bytes);
        std::vector<uint8_t> image(LEVEL_SET_SIZE, 0);
        std::copy_n(bytes.begin(), std::min(size, image.size()), image.begin());
        int expected_last = 4321;  // kept when no record is complete
        for (int i = 0; i < LEVEL_COUNT; ++i)
            if (image[i * LEVEL_RECORD_SIZE] != 0 && image[i * LEVEL_RECORD_SIZE + 5] != 0) expected_last = i;
        game.last_level = 4321;
        load_level_set("VIDUVI.LEV");
        ASSERT_EQ(0, std::memcmp(game.level_set, image.data(), LEVEL_SET_SIZE)) << what;
        EXPECT_EQ(game.last_level, expected_last) << what;

        game.level = static_cast<uint8_t>(below(LEVEL_COUNT));
        const LevelRecord& record = game.level_set[game.level];
        load_start_field(game.level);
        ASSERT_EQ(0, std::memcmp(game.board, record.start_field, BOARD_SIZE)) << what;
        ASSERT_EQ(game.current_tile, record.start_tile) << what;

        const Picture play_bg = copy_of(1), sheet = copy_of(2), code_pic = copy_of(3);
        Picture task_pic = copy_of(4);

        for (int n = 0; n < 24; ++n) {
            if (n % 2 == 0) {
                push_zone_from_click(static_cast<int16_t>(below(SCREEN_WIDTH)),
                                     static_cast<int16_t>(below(SCREEN_HEIGHT)));
                const bool rows = game.push_side == PUSH_RIGHT || game.push_side == PUSH_LEFT;
                const bool cols = game.push_side == PUSH_TOP || game.push_side == PUSH_BOTTOM;
                if (rows) {
                    EXPECT_TRUE(game.push_row >= 1 && game.push_row <= 6 && game.push_col == 0) << what;
                } else if (cols) {
                    EXPECT_TRUE(game.push_col >= 1 && game.push_col <= 6 && game.push_row == 0) << what;
                } else {
                    EXPECT_TRUE(game.push_side == PUSH_NONE && game.push_col == 0 && game.push_row == 0) << what;
                }
            } else {
                // Aims no click produces: unknown sides, lines off the board.
                game.push_side = static_cast<PushSide>(below(8));
                game.push_col = static_cast<int16_t>(below(10) - 1);
                game.push_row = static_cast<int16_t>(below(10) - 1);
            }
            const PushSide side = game.push_side;
            const bool rows = side == PUSH_RIGHT || side == PUSH_LEFT;
            const int line = rows ? game.push_row : game.push_col;
            const bool real = side >= PUSH_RIGHT && side <= PUSH_TOP && line >= 1 && line <= 6;
            Board before;
            std::memcpy(before, game.board, BOARD_SIZE);
            const int16_t hand_before = game.current_tile;
            const std::vector<int> tiles_before = real ? line_and_hand(side, line) : std::vector<int>{};
            push_tile();
            if (!real) {
                EXPECT_EQ(0, std::memcmp(before, game.board, BOARD_SIZE)) << what;
                EXPECT_EQ(game.current_tile, hand_before) << what;
                continue;
            }
            // The line and the hand hold the same tiles as before; every
            // other cell, the border included, is untouched.
            EXPECT_EQ(line_and_hand(side, line), tiles_before) << what << " push " << n;
            for (int i = 0; i < BOARD_SIZE; ++i) {
                const int col = i / 8, row = i % 8;
                const bool on_line =
                    rows ? (row == line && col >= 1 && col <= 6) : (col == line && row >= 1 && row <= 6);
                if (!on_line) {
                    ASSERT_EQ(game.board[i], before[i]) << what << " cell " << i;
                }
            }
        }

        game.thumbnail_shown = static_cast<uint8_t>(below(2));
        game.recording_start_field = static_cast<uint8_t>(below(2));
        game.testing_level = static_cast<uint8_t>(below(2));
        game.bonus_game = static_cast<uint8_t>(below(2));
        game.score = static_cast<int32_t>(rng());
        game.moves = static_cast<int16_t>(rng());
        game.refill_queue_count = static_cast<uint8_t>(below(REFILL_QUEUE_CAPACITY + 1));
        for (int i = 1; i <= REFILL_QUEUE_CAPACITY; ++i) game.refill_queue[i] = static_cast<TileId>(rng());
        draw_play_screen();
        draw_bonus_screen();
        draw_counters();
        EXPECT_EQ(changed(1, play_bg) + changed(2, sheet) + changed(3, code_pic) + changed(4, task_pic), 0)
            << what << ": a screen drew into a picture buffer";

        ASSERT_TRUE(headless_set_script("click 1 1\nclick 1 1\n"));
        game.task_typed = static_cast<uint8_t>(below(2));
        show_task();
        // Goal tiles land within the six columns from x 66 and the six rows
        // from y 24 of the task picture; the other buffers stay.
        EXPECT_EQ(changed_outside(4, task_pic, 66, 24, 66 + 32 * 5 + 30, 24 + 26 * 5 + 23), 0) << what;
        EXPECT_EQ(changed(1, play_bg) + changed(2, sheet) + changed(3, code_pic), 0) << what;
        task_pic = copy_of(4);
        make_thumbnail();
        EXPECT_EQ(changed_outside(1, play_bg, 213, 41, 311, 120), 0) << what;

        const Picture play_with_thumb = copy_of(1);
        game.moves = static_cast<int16_t>(below(300) - 20);
        show_result();
        const int limit = record.move_limit;
        EXPECT_EQ(game.bonus_hard, game.moves > limit && game.moves <= limit + 15 ? 1 : 0) << what;
        EXPECT_EQ(game.bonus_none, game.moves > limit + 15 ? 1 : 0) << what;
        const int32_t score_before = game.score;
        game.score = 0;
        score_level();
        EXPECT_GT(game.score, 0) << what << ": every solved level earns points";
        game.score = score_before;

        reveal_pass_code();
        // The code strip is composed in rows 76..139 of buffer 3 only.
        EXPECT_EQ(changed_outside(3, code_pic, 0, 76, 319, 139), 0) << what;
        EXPECT_EQ(changed(1, play_with_thumb) + changed(2, sheet) + changed(4, task_pic), 0) << what;
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << what;

        for (int i = 0; i < CODE_LENGTH; ++i) game.entered_code[i] = static_cast<uint8_t>(below(6));
        const unsigned found = find_level_by_code();
        ASSERT_LT(found, static_cast<unsigned>(LEVEL_COUNT)) << what;
        if (found != 0) {
            EXPECT_EQ(0, std::memcmp(game.level_set[found].code, game.entered_code, CODE_LENGTH)) << what;
        }
    }
}

}  // namespace
