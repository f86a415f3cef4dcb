// Whole games on a level set and pictures made here: from the title through
// the pass code and the levels to the end of the game, checked on the shots
// at the moments that show the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace {

using namespace play_e2e;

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

}  // namespace
