// Whole games on a level set and pictures made here: from the title through
// the pass code and the levels to the end of the game, checked on the shots
// at the moments that show the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/result_pieces.h"
#include "support/signature_font.h"

namespace {

using e2e::Bytes;
using e2e::cell;
using e2e::DIGIT;
using e2e::Level;
using e2e::paint;
using e2e::Picture;
using e2e::PICTURE_SIZE;
using e2e::shot;
using e2e::tail;
using e2e::tile_colour;
using e2e::W;
using namespace result_pieces;

// Background colours of the pictures, one each, so a shot tells which
// picture it stands on.
constexpr uint8_t PLAY_BG = 20, TASK_BG = 21, CODE_BG = 22, TITLE_BG = 23;

uint8_t symbol_colour(int s) { return static_cast<uint8_t>(10 + s); }

Bytes solid(uint8_t colour) { return Bytes(PICTURE_SIZE, colour); }

Bytes tile_sheet() {
    Bytes sheet = e2e::block_tile_sheet();
    paint(sheet, 280, 0, 290, 15, 250);  // pointer
    return sheet;
}

Bytes result_picture() {
    Bytes p(PICTURE_SIZE, 0);
    paint_result_pieces(p.data());
    return p;
}

Bytes code_picture() {
    Bytes p = solid(CODE_BG);
    for (int s = 1; s <= 5; ++s) paint(p, 64 * (s - 1), 0, 64 * s - 1, 63, symbol_colour(s));
    return p;
}

// Level 0: one push from the left into row 3 solves it.
Level level_one_push() {
    Level l = e2e::row_push_level(5);
    const uint8_t code[5] = {1, 2, 3, 4, 5};
    std::memcpy(l.code, code, 5);
    l.start[cell(1, 1)] = l.goal[cell(1, 1)] = 20;
    l.start[cell(6, 6)] = l.goal[cell(6, 6)] = 30;
    l.start[cell(2, 5)] = l.goal[cell(2, 5)] = 40;
    l.start[cell(6, 5)] = l.goal[cell(6, 5)] = 45;
    return l;
}

// Level 1: a push from the left into row 3 (held 7, out 6), then one from
// the top into column 2 (held 6, out 36).
Level level_two_pushes() {
    Level l;
    l.code[0] = 2;
    l.code[1] = 2;
    l.limit = 4;
    l.start_tile = 7;
    for (int c = 1; c <= 6; ++c) l.start[cell(c, 3)] = static_cast<uint8_t>(c);
    const int col2[7] = {0, 31, 32, 0, 34, 35, 36};
    for (int r : {1, 2, 4, 5, 6}) l.start[cell(2, r)] = static_cast<uint8_t>(col2[r]);
    std::memcpy(l.goal, l.start, 64);
    const uint8_t row3[7] = {0, 7, 32, 2, 3, 4, 5};
    for (int c = 1; c <= 6; ++c) l.goal[cell(c, 3)] = row3[c];
    const uint8_t goal_col2[7] = {0, 6, 31, 32, 1, 34, 35};
    for (int r = 1; r <= 6; ++r) l.goal[cell(2, r)] = goal_col2[r];
    return l;
}

// Level 2: already solved; its code has empty slots.
Level level_solved() {
    Level l;
    const uint8_t code[5] = {4, 0, 5, 0, 1};
    std::memcpy(l.code, code, 5);
    l.limit = 9;
    l.start_tile = 12;
    l.start[cell(3, 3)] = l.goal[cell(3, 3)] = 50;
    l.start[cell(4, 4)] = l.goal[cell(4, 4)] = 60;
    return l;
}

std::vector<Level> standard_levels() {
    Level incomplete;  // a code but no move limit: the game ends before it
    incomplete.code[0] = 5;
    incomplete.start[cell(1, 1)] = 3;
    return {level_one_push(), level_two_pushes(), level_solved(), incomplete};
}

void put_data(const e2e::Sandbox& box, const std::vector<Level>& levels) {
    box.put("ZARORI0.PAL", e2e::ramp_palette());
    box.put("ZARORI1.PIC", tile_sheet());
    box.put("Z88.FNT", e2e::signature_font_file());
    box.put("ZARORI0.PIC", solid(PLAY_BG));
    box.put("ZARORI7.PIC", solid(TASK_BG));
    box.put("ZARORI8.PIC", result_picture());
    box.put("ZARORI3.PIC", code_picture());
    box.put("ZARORI9.PIC", solid(TITLE_BG));
    box.put("ZARORI6.PIC", solid(24));
    box.put("ZARORI11.PIC", solid(25));
    box.put("ZARORI12.PIC", solid(26));
    box.put("ZARORI13.PIC", solid(27));
    box.put("VIDUVI.LEV", e2e::level_file(levels));
}

// Script pieces.
const char* const PLAY_BUTTON = "click 150 165\n";
const char* const QUIT_BUTTON = "click 250 165\n";
const char* const ANY = "click 1 1\n";
const char* const OK = "click 200 180\n";  // pass-code OK; high-score leave
const char* const YES = "click 100 100\n";
const char* const BONUS_END = "click 250 190\n";
const char* const LEFT_ROW3 = "click 4 70\n";
const char* const RIGHT_ROW3 = "click 205 70\n";
const char* const TOP_COL2 = "click 50 4\n";
const char* const TOP_COL5 = "click 150 4\n";
const char* const RIGHT_ROW6 = "click 205 150\n";
const char* const LEFT_ROW6 = "click 4 150\n";

std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Probes of a shot.
struct Probe {
    int x, y;
    uint8_t colour;
};

void expect_probes(const Picture& p, const std::vector<Probe>& probes, const char* what) {
    ASSERT_TRUE(p.loaded) << what << ": no shot";
    for (const Probe& q : probes) EXPECT_EQ(p.at(q.x, q.y), q.colour) << what << " at " << q.x << "," << q.y;
}

// The digits of value as the sprites show them, right-aligned to x 294,
// and no further digit left of them.
void expect_digits(const Picture& p, long value, int y, const char* what) {
    std::string text = std::to_string(value);
    int x = 294;
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i, x -= 16)
        EXPECT_EQ(p.at(x, y), DIGIT + (text[i] - '0')) << what << ": digit " << i << " of " << value;
    bool digit_left = p.at(x, y) >= DIGIT && p.at(x, y) <= DIGIT + 9;
    EXPECT_FALSE(digit_left) << what << ": a digit more than " << value << " at x " << x;
}

int32_t le32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// A board as a screen places it from (left, top): a tile's colour in each
// filled cell (beside its transparent corner), the background in the others.
void expect_board(const Picture& p, const uint8_t* board, int left, int top, uint8_t background, const char* what) {
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
            uint8_t t = board[cell(c, r)];
            int x = left + 32 * (c - 1) + 1, y = top + 26 * (r - 1);
            EXPECT_EQ(p.at(x, y), t == 0 ? background : tile_colour(t)) << what << " cell " << c << "," << r;
        }
}

class PlayE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
};

TEST_F(PlayE2E, WholeGameFromTheFirstLevelToTheEnd) {
    put_data(box, standard_levels());
    const Level l0 = level_one_push(), l1 = level_two_pushes(), l2 = level_solved();
    std::string s;
    s += PLAY_BUTTON;
    s += shot("code_empty") + OK;
    s += shot("task0") + ANY;
    s += shot("play0_start") + RIGHT_ROW3;          // 1 push, the wrong one
    s += shot("play0_pushed") + "click 100 190\n";  // task button
    s += shot("task0_again") + ANY;
    s += shot("play0_thumb") + LEFT_ROW3 + LEFT_ROW3;  // 3 pushes: solved
    s += shot("result0") + ANY;
    s += shot("reveal1") + ANY;
    s += shot("bonus_easy") + BONUS_END;
    s += ANY;  // task of level 1
    // 18 pushes that lead back to the start, then the 2 that solve: 20 > 4 + 15.
    s += repeat(TOP_COL5, 14) + RIGHT_ROW6 + LEFT_ROW6 + RIGHT_ROW6 + LEFT_ROW6;
    s += LEFT_ROW3;
    s += TOP_COL2;
    s += shot("result1") + ANY;
    s += shot("reveal2") + ANY;
    s += shot("task2") + ANY;  // after the no-bonus notice
    s += shot("result2") + ANY;
    s += "type e2e\nkey 13\n";
    s += OK;  // the game has ended
    s += shot("title") + QUIT_BUTTON + OK + ANY;
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    expect_probes(box.shot("bonus_easy"), {{0, 0, 24}}, "the easy bonus game");
    expect_probes(box.shot("title"), {{0, 0, TITLE_BG}}, "back at the title");

    // Pass-code screen: the picture alone, no symbols yet.
    expect_probes(box.shot("code_empty"),
                  {{0, 0, symbol_colour(1)}, {319, 63, symbol_colour(5)}, {0, 76, CODE_BG}, {319, 140, CODE_BG}},
                  "pass-code screen");

    // Task screen: goal field on the task picture, the move range typed.
    Picture task0 = box.shot("task0");
    expect_board(task0, l0.goal, 66, 24, TASK_BG, "task0");
    expect_probes(task0, {{66, 24 + 26 * 2, TASK_BG}, {66 + 32 * 6, 24, TASK_BG}}, "task0");
    signature_font::expect_line(task0.data(), ".... zu schaffen in maximal > 1 bis 5 Zuegen !", -1, 183, 15,
                                "task0 line");

    // Play screen at the start: board, held tile, counters, level, limit.
    Picture start = box.shot("play0_start");
    expect_board(start, l0.start, 9, 10, PLAY_BG, "play0_start");
    expect_probes(start, {{229, 9, tile_colour(7)}, {228, 9, PLAY_BG}}, "play0_start");
    expect_digits(start, 0, 95, "score");
    expect_digits(start, 0, 146, "moves");
    // Level number right-aligned to x 312 in colour 0, the limit to x 310
    // in colour 40.
    signature_font::expect_line(start.data(), "0", 306, 8, 0, "level number");
    signature_font::expect_line(start.data(), "5", 304, 130, 40, "move limit");
    Picture pushed = box.shot("play0_pushed");
    expect_probes(pushed, {{229, 9, tile_colour(1)}, {9 + 160 + 1, 62, tile_colour(7)}, {10, 62, tile_colour(2)}},
                  "after the wrong push");
    expect_digits(pushed, 1, 146, "moves after one push");

    // The second task view draws its line at once, and the play screen then
    // carries the half-size goal picture in place of the score.
    Picture thumb = box.shot("play0_thumb");
    for (int k = 0; k <= 79; k += 3)
        for (int j = 0; j <= 98; j += 3)
            ASSERT_EQ(thumb.at(213 + j, 41 + k), task0.at(66 + 2 * j, 24 + 2 * k)) << "thumbnail " << j << "," << k;
    EXPECT_EQ(thumb.at(294, 95), task0.at(66 + 2 * 81, 24 + 2 * 54)) << "no score over the thumbnail";
    expect_digits(thumb, 1, 146, "moves with thumbnail");
    signature_font::expect_line(box.shot("task0_again").data(), ".... zu schaffen in maximal > 1 bis 5 Zuegen !", -1,
                                183, 15, "task0 line again");

    // Result within the limit: pieces A, B, C over the finished board; the
    // thumbnail is gone; 3 x 50 + 15 points.
    Picture result0 = box.shot("result0");
    expect_probes(result0,
                  {{40, 100, COL_A},
                   {110, 23, COL_B},
                   {185, 27, COL_C},
                   {190, 37, COL_C},
                   {10, 62, tile_colour(7)},
                   {250, 125, PLAY_BG}},
                  "result0");
    expect_digits(result0, 165, 95, "score after level 0");
    expect_digits(result0, 3, 146, "moves of level 0");

    // The next level's code, composed at the top, and its number typed.
    Picture reveal1 = box.shot("reveal1");
    expect_probes(
        reveal1,
        {{0, 0, symbol_colour(2)}, {64, 0, symbol_colour(2)}, {128, 0, CODE_BG}, {319, 64, CODE_BG}, {40, 100, COL_A}},
        "reveal1");
    signature_font::expect_line(reveal1.data(), "Pass-Code LEVEL Nr. 1", -1, 54, 0, "reveal1 line");

    // Level 1 solved 16 pushes over its limit: piece E, 2 x 5 points.
    Picture result1 = box.shot("result1");
    expect_probes(result1,
                  {{185, 37, COL_E},
                   {185, 27, COL_B},
                   {40, 100, COL_A},
                   {10, 62, tile_colour(l1.goal[cell(1, 3)])},
                   {42, 10, tile_colour(l1.goal[cell(2, 1)])}},
                  "result1");
    expect_digits(result1, 175, 95, "score after level 1");
    expect_digits(result1, 20, 146, "moves of level 1");

    Picture reveal2 = box.shot("reveal2");
    expect_probes(reveal2,
                  {{0, 0, symbol_colour(4)},
                   {64, 0, CODE_BG},
                   {128, 0, symbol_colour(5)},
                   {192, 0, CODE_BG},
                   {256, 0, symbol_colour(1)}},
                  "reveal2");
    signature_font::expect_line(reveal2.data(), "Pass-Code LEVEL Nr. 2", -1, 54, 0, "reveal2 line");

    Picture task2 = box.shot("task2");
    expect_board(task2, l2.goal, 66, 24, TASK_BG, "task2");
    signature_font::expect_line(task2.data(), ".... zu schaffen in maximal > 5 bis 9 Zuegen !", -1, 183, 15,
                                "task2 line");

    // Level 2 solved with no push: 10 x 50 x 3 + 45.
    Picture result2 = box.shot("result2");
    expect_digits(result2, 1720, 95, "final score");
    expect_digits(result2, 0, 146, "moves of level 2");
    expect_probes(result2, {{185, 27, COL_C}}, "result2");

    // The score entered the table under the typed name.
    Bytes table = box.get("QUENDA.DAT");
    ASSERT_EQ(table.size(), 209u);
    EXPECT_EQ(le32(table, 36), 1720);
    EXPECT_STREQ(reinterpret_cast<const char*>(table.data() + 44 + 9 * 15), "E2E");

    // No bonus after the poor result: 1.8 s of notice between the reveal's
    // click and the next level's start.
    long reveal1_at = e2e::trace_time(run.trace, "open ZARORI3.PIC", e2e::trace_time(run.trace, "open ZARORI8.PIC"));
    ASSERT_GE(reveal1_at, 0);
    long reveal2_at = e2e::trace_time(run.trace, "open ZARORI3.PIC", reveal1_at + 1);
    long level2_at = e2e::trace_time(run.trace, "open ZARORI0.PIC", reveal2_at + 1);
    ASSERT_GE(reveal2_at, 0);
    ASSERT_GE(level2_at, 0);
    EXPECT_GE(level2_at - reveal2_at, 1800);
    EXPECT_EQ(e2e::trace_time(run.trace, "open ZARORI6.PIC", reveal2_at), -1) << "no bonus game after level 1";
}

TEST_F(PlayE2E, PassCodeStartHardBonusAndANewGame) {
    put_data(box, standard_levels());
    const char* symbol2 = "click 100 30\n";
    std::string s;
    s += PLAY_BUTTON;
    s += symbol2 + std::string(symbol2) + shot("code_22") + OK;  // level 1's code
    s += shot("task1") + ANY;
    // Two neutral pushes twice, then the two that solve: 6 pushes, limit 4.
    s += std::string(RIGHT_ROW6) + LEFT_ROW6 + RIGHT_ROW6 + LEFT_ROW6 + LEFT_ROW3 + TOP_COL2;
    s += shot("result1") + ANY;
    s += ANY;  // the reveal of level 2
    s += shot("bonus_hard") + BONUS_END;
    s += shot("task2") + ANY;  // level 2: solved at once
    s += ANY;                  // its result: the end
    s += "type NG\nkey 13\n" + std::string(OK);
    // A second game: score 0 again, and a confirmed new game from level 0.
    s += PLAY_BUTTON + std::string(OK) + ANY;
    s += shot("second_game") + "click 250 190\n" + YES;
    s += OK;  // nothing to enter: leave
    s += shot("title") + QUIT_BUTTON + OK + ANY;
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    expect_probes(
        box.shot("code_22"),
        {{0, 76, symbol_colour(2)}, {64, 76, symbol_colour(2)}, {127, 139, symbol_colour(2)}, {128, 76, CODE_BG}},
        "two symbols entered");
    Picture task1 = box.shot("task1");
    expect_board(task1, level_two_pushes().goal, 66, 24, TASK_BG, "task1");
    signature_font::expect_line(task1.data(), ".... zu schaffen in maximal > 0 bis 4 Zuegen !", -1, 183, 15,
                                "task1 line");

    // Over the limit by 2: piece D, 2 x 15 points, the hard bonus game.
    Picture result1 = box.shot("result1");
    expect_probes(result1, {{190, 37, COL_D}, {185, 27, COL_B}, {185, 37, COL_B}}, "result1");
    expect_digits(result1, 30, 95, "score");
    expect_digits(result1, 6, 146, "moves");
    expect_probes(box.shot("bonus_hard"), {{0, 0, 25}}, "the hard bonus game");
    expect_probes(box.shot("task2"), {{0, 0, TASK_BG}}, "level 2 after the bonus game");
    expect_probes(box.shot("title"), {{0, 0, TITLE_BG}}, "back at the title");
    Picture second = box.shot("second_game");
    expect_board(second, level_one_push().start, 9, 10, PLAY_BG, "second game");
    expect_digits(second, 0, 95, "score of the second game");

    // 30 for level 1, 10 x 50 x 3 + 45 for level 2; the second game's 0
    // did not enter the table.
    Bytes table = box.get("QUENDA.DAT");
    ASSERT_EQ(table.size(), 209u);
    EXPECT_EQ(le32(table, 36), 30 + 1545);
    EXPECT_EQ(le32(table, 32), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(table.data() + 44 + 9 * 15), "NG");
}

TEST_F(PlayE2E, HostileLevelFileIsPlayedWithoutHarm) {
    // Tiles past 71, code symbols past 5, a move limit of 0 on a level with
    // tiles, and the last record complete: the game plays on all of it.
    std::vector<Level> levels(150);
    Level& first = levels[0];
    first.code[0] = 1;
    first.limit = 0;
    first.start_tile = 255;
    first.start[cell(1, 1)] = first.goal[cell(1, 1)] = 200;
    first.start[cell(2, 1)] = first.goal[cell(2, 1)] = 72;
    first.start[cell(3, 1)] = first.goal[cell(3, 1)] = 9;
    first.start[cell(0, 0)] = first.goal[cell(0, 0)] = 255;  // border cells are compared too
    Level& second = levels[1];
    const uint8_t code[5] = {9, 255, 6, 0, 200};
    std::memcpy(second.code, code, 5);
    second.start[cell(1, 1)] = 1;  // one push from the top into column 1
    second.start_tile = 2;
    second.goal[cell(1, 1)] = 2;
    second.goal[cell(1, 2)] = 1;
    levels[149].code[0] = 3;
    levels[149].limit = 1;  // last_level 149: levels 2..148 are empty and solved at once
    put_data(box, levels);
    std::string s;
    s += PLAY_BUTTON;
    s += OK;
    s += shot("task0") + ANY;
    s += shot("result0") + ANY;
    s += shot("reveal1") + ANY;
    s += BONUS_END;
    s += ANY;                             // level 1's task
    s += shot("play1") + "click 10 4\n";  // level 1: limit 0, one push
    s += shot("result1") + ANY + ANY;     // hard bonus next (1 over)
    s += BONUS_END;
    e2e::RunResult run = box.run(s);
    // The script ends in level 2's task screen: the game went on reading input.
    ASSERT_EQ(run.status, 3) << run.errors << tail(run.trace);

    Picture task0 = box.shot("task0");
    expect_probes(task0, {{67, 24, TASK_BG}, {99, 24, TASK_BG}, {131, 24, tile_colour(9)}}, "hostile tiles");
    signature_font::expect_line(task0.data(), ".... zu schaffen in maximal > -4 bis 0 Zuegen !", -1, 183, 15,
                                "limit 0");
    Picture result0 = box.shot("result0");
    expect_digits(result0, 1 * 50 + 15, 95, "limit 0 solved with 0 pushes");
    expect_probes(result0, {{185, 27, COL_C}}, "within the limit");
    Picture reveal1 = box.shot("reveal1");
    ASSERT_TRUE(reveal1.loaded);
    signature_font::expect_line(reveal1.data(), "Pass-Code LEVEL Nr. 1", -1, 54, 0, "reveal of odd symbols");
    EXPECT_EQ(reveal1.at(192, 0), CODE_BG) << "slot 3 is empty";
    Picture play1 = box.shot("play1");
    expect_probes(play1, {{10, 10, tile_colour(1)}, {229, 9, tile_colour(2)}}, "level 1");
    Picture result1 = box.shot("result1");
    expect_probes(result1, {{190, 37, COL_D}}, "one over a limit of 0");
    expect_digits(result1, 65 + 30, 95, "score after level 1");
}

TEST_F(PlayE2E, RestartAnswersAndAConfirmedQuitDuringPlay) {
    put_data(box, standard_levels());
    const char* restart = "click 150 190\n";
    const char* no = "click 190 100\n";
    std::string s;
    s += PLAY_BUTTON + std::string(OK) + ANY;
    s += RIGHT_ROW3;
    s += restart + std::string(no);
    s += shot("declined") + restart + YES;
    s += shot("restarted") + "click 300 190\n" + no;       // quit declined
    s += shot("quit_declined") + "click 287 186\n" + YES;  // quit confirmed
    s += OK + std::string(ANY);                            // high scores, farewell
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    Level l0 = level_one_push();
    uint8_t pushed[64];
    std::memcpy(pushed, l0.start, 64);
    const uint8_t row3[7] = {0, 2, 3, 4, 5, 6, 7};
    for (int c = 1; c <= 6; ++c) pushed[cell(c, 3)] = row3[c];
    Picture declined = box.shot("declined");
    expect_board(declined, pushed, 9, 10, PLAY_BG, "restart declined");
    expect_probes(declined, {{229, 9, tile_colour(1)}}, "restart declined");
    expect_digits(declined, 1, 146, "restart declined");
    Picture restarted = box.shot("restarted");
    expect_board(restarted, l0.start, 9, 10, PLAY_BG, "restarted");
    expect_probes(restarted, {{229, 9, tile_colour(7)}}, "restarted");
    expect_digits(restarted, 0, 146, "restarted");
    Picture kept = box.shot("quit_declined");
    expect_board(kept, l0.start, 9, 10, PLAY_BG, "quit declined");
    // The task screen opened once: a restart does not show it again.
    int task_screens = 0;
    for (const std::string& e : e2e::trace_events(run.trace)) task_screens += e == "open ZARORI7.PIC";
    EXPECT_EQ(task_screens, 1);
    EXPECT_NE(run.console.find("RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD"), std::string::npos)
        << run.console;
}

TEST_F(PlayE2E, MusicPiecesFollowTheLevelStarts) {
    put_data(box, standard_levels());
    std::string s;
    s += PLAY_BUTTON;
    s += OK;
    s += std::string(ANY) + LEFT_ROW3 + ANY + ANY + BONUS_END;             // level 0, easy bonus
    s += std::string(ANY) + LEFT_ROW3 + TOP_COL2 + ANY + ANY + BONUS_END;  // level 1, easy bonus
    s += std::string(ANY) + ANY + "key 13\n" + OK;                         // level 2, the end
    s += std::string(QUIT_BUTTON) + OK + ANY;
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    ASSERT_NE(run.trace.find(" fm "), std::string::npos) << "the FM driver stand-in is resident";
    // The title piece, one piece per level start in turn, the title piece.
    std::vector<std::string> pieces;
    for (const std::string& e : e2e::trace_events(run.trace))
        if (e.find(".MSD") != std::string::npos) pieces.push_back(e.substr(e.find(' ') + 1));
    std::vector<std::string> expected = {"ZELO3.MSD", "ZELO4.MSD", "ZELO2.MSD", "ZELO3.MSD", "ZELO3.MSD"};
    EXPECT_EQ(pieces, expected);
}

// The files a game opens, in order, from the pass-code screen to the
// high-score screen at its end: the trace line for line. Pictures that are
// missing are traced as such and the game plays on to the same score.
TEST(PlayTrace, FilesOpenInTheOrderOfTheGameAndMissingOnesAreSkipped) {
    struct Case {
        const char* name;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"all pictures", {}},
        {"task, result and code pictures missing", {"ZARORI7.PIC", "ZARORI8.PIC", "ZARORI3.PIC"}},
        {"play and bonus pictures missing", {"ZARORI0.PIC", "ZARORI6.PIC"}},
    };
    for (const Case& c : cases) {
        e2e::Sandbox box;
        put_data(box, standard_levels());
        for (const std::string& name : c.missing) std::remove(box.data_path(name).c_str());
        std::string s;
        s += PLAY_BUTTON;
        s += OK;                                  // no code: level 0
        s += std::string(ANY) + LEFT_ROW3;        // task, the solving push
        s += std::string(ANY) + ANY + BONUS_END;  // result, reveal, easy bonus ended at once
        s += ANY;                                 // task of level 1
        s += repeat(TOP_COL5, 14) + RIGHT_ROW6 + LEFT_ROW6 + RIGHT_ROW6 + LEFT_ROW6 + LEFT_ROW3 + TOP_COL2;
        s += std::string(ANY) + ANY;  // result, reveal; the no-bonus notice
        s += std::string(ANY) + ANY;  // task and result of level 2: the end
        s += "type T\nkey 13\n" + std::string(OK);
        s += std::string(QUIT_BUTTON) + OK + ANY;
        e2e::RunResult run = box.run(s, {"--fm-driver", "off"});
        ASSERT_EQ(run.status, 0) << c.name << run.errors << tail(run.trace);

        auto file = [&](const std::string& name) {
            bool gone = std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end();
            return (gone ? "missing " : "open ") + name;
        };
        std::vector<std::string> expected = {file("ZARORI3.PIC")};  // the pass-code screen
        for (int level = 0; level < 3; ++level) {
            expected.push_back(file("ZARORI0.PIC"));                  // level start
            expected.push_back(file("ZARORI7.PIC"));                  // its task screen
            expected.push_back(file("ZARORI0.PIC"));                  // solved: the play picture again
            expected.push_back(file("ZARORI8.PIC"));                  // the result pieces
            if (level < 2) expected.push_back(file("ZARORI3.PIC"));   // the next level's code
            if (level == 0) expected.push_back(file("ZARORI6.PIC"));  // the easy bonus game
        }
        std::vector<std::string> events = e2e::trace_events(run.trace);
        auto from = std::find(events.begin(), events.end(), file("ZARORI3.PIC"));
        ASSERT_NE(from, events.end()) << c.name << tail(run.trace);
        ASSERT_GT(events.end() - from, static_cast<long>(expected.size())) << c.name << tail(run.trace);
        std::vector<std::string> got(from, from + static_cast<long>(expected.size()));
        EXPECT_EQ(got, expected) << c.name;
        // Right before: the title picture; right after: the high-score table.
        ASSERT_NE(from, events.begin()) << c.name;
        EXPECT_EQ(*(from - 1), "open ZARORI9.PIC") << c.name;
        EXPECT_NE(from[static_cast<long>(expected.size())].find("QUENDA.DAT"), std::string::npos) << c.name;

        // 5 x 50 + 15 for level 0 in one push, 2 x 5 for level 1 sixteen
        // over its limit, 10 x 50 x 3 + 45 for level 2 at once.
        Bytes table = box.get("QUENDA.DAT");
        ASSERT_EQ(table.size(), 209u) << c.name;
        EXPECT_EQ(le32(table, 36), 265 + 10 + 1545) << c.name;
    }
}

}  // namespace
