// Whole games seen through the files they read: a hostile level file, the
// music piece each level start loads, and the order the pictures open in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"

namespace {

using namespace play_e2e;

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
