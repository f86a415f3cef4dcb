// The level editor through zeltox-headless: a level built from nothing
// (tiles placed and picked, pushes recorded, tested, a pass code given,
// saved), its file compared byte for byte and its screens pixel for pixel,
// then the level played in a game from its pass code, from memory and from
// the saved file; and a save the disk refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/file_bytes.h"
#include "support/signature_font.h"

namespace {

using e2e::Bytes;
using e2e::cell;
using e2e::Level;
using e2e::paint;
using e2e::Picture;
using e2e::PICTURE_SIZE;
using e2e::shot;
using e2e::tail;
using e2e::W;

// One background colour per picture, so a shot tells which it stands on.
constexpr uint8_t EDITOR_BG = 30, RECORD_BG = 31, CODE_BG = 32, TITLE_BG = 33, PLAY_BG = 34, TASK_BG = 35;

uint8_t symbol_colour(int s) { return static_cast<uint8_t>(10 + s); }

Bytes code_picture() {
    Bytes p(PICTURE_SIZE, CODE_BG);
    for (int s = 1; s <= 5; ++s) paint(p, 64 * (s - 1), 0, 64 * s - 1, 63, symbol_colour(s));
    return p;
}

void put_data(const e2e::Sandbox& box) {
    box.put("ZARORI0.PAL", e2e::ramp_palette());
    box.put("ZARORI1.PIC", e2e::block_tile_sheet());
    box.put("Z88.FNT", e2e::signature_font_file());
    box.put("ZARORI9.PIC", Bytes(PICTURE_SIZE, TITLE_BG));
    box.put("ZARORI4.PIC", Bytes(PICTURE_SIZE, EDITOR_BG));
    box.put("ZARORI10.PIC", Bytes(PICTURE_SIZE, RECORD_BG));
    box.put("ZARORI3.PIC", code_picture());
    box.put("ZARORI0.PIC", Bytes(PICTURE_SIZE, PLAY_BG));
    box.put("ZARORI7.PIC", Bytes(PICTURE_SIZE, TASK_BG));
}

// A screen as the drawing rules compose it, from the same tile sheet and
// the signature font.
class Composer {
public:
    explicit Composer(uint8_t background) : p_(PICTURE_SIZE, background) {}

    void sprite(int sx, int sy, int w, int h, int tx, int ty, bool transparent) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int from = (sy + r) * W + sx + c, to = (ty + r) * W + tx + c;
                if (from < 0 || from >= PICTURE_SIZE || to < 0 || to >= PICTURE_SIZE) continue;
                if (!transparent || sheet_[from] != 0) p_[to] = sheet_[from];
            }
    }
    void tile(int t, int x, int y) { sprite((t % 9) * 31, (t / 9) * 25, 31, 24, x, y, true); }
    void board(const uint8_t* b) {
        for (int row = 1; row <= 6; ++row)
            for (int col = 1; col <= 6; ++col)
                if (b[cell(col, row)] != 0) tile(b[cell(col, row)], 9 + 32 * (col - 1), 10 + 26 * (row - 1));
    }
    void text(const std::string& s, int x, int y, uint8_t colour) {
        int pen = x;
        for (char ch : s) {
            if (ch == ' ') {
                pen += 3;
                continue;
            }
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 5; ++col)
                    if ((signature_font::glyph_row(static_cast<uint8_t>(ch), row) >> col) & 1)
                        p_[(y + row) * W + pen + col] = colour;
            pen += 6;
        }
    }
    void number(long v, int right, int y, uint8_t colour) {
        const std::string s = std::to_string(v);
        text(s, right - 6 * static_cast<int>(s.size()), y, colour);
    }
    void digits(long v, int y) {
        const std::string s = std::to_string(v);
        int x = 294;
        for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i, x -= 16)
            sprite(303, 12 + 16 * (s[i] - '0'), 16, 24, x, y, false);
    }
    const Bytes& pixels() const { return p_; }

private:
    Bytes p_;
    const Bytes sheet_ = e2e::block_tile_sheet();
};

Bytes editor_screen(const Level& l, int level, int hand) {
    Composer c(EDITOR_BG);
    c.board(l.goal);
    if (hand > 0) c.tile(hand, 210, 9);
    c.text("LEVEL", 205, 70, 0);
    c.number(level, 270, 70, 0);
    c.text("ORIGINALFELD !", 205, 80, 40);
    if (l.limit > 0) {
        c.text("ORG. ZUEGE " + std::to_string(l.limit - 4), 205, 120, 0);
        c.text("SPIELZUEGE " + std::to_string(l.limit), 205, 130, 0);
    }
    return c.pixels();
}

Bytes editor_play_screen(const char* caption, const uint8_t* board, int hand, int moves, int level, int limit) {
    Composer c(RECORD_BG);
    c.board(board);
    if (hand > 0) c.tile(hand, 228, 9);
    c.digits(moves, 146);
    c.number(level, 312, 8, 0);
    c.number(limit, 310, 130, 40);
    c.text(caption, 220, 50, 40);
    c.text("LEVEL", 220, 60, 0);
    c.number(level, 280, 60, 0);
    c.text("SPIELFELD !", 220, 70, 40);
    return c.pixels();
}

// How many pixels differ, and where the first one is.
std::string diff(const Picture& shot, const Bytes& expected) {
    if (!shot.loaded) return "no shot";
    int n = 0, first = -1;
    for (int i = 0; i < PICTURE_SIZE; ++i)
        if (shot.pixels[i] != expected[i] && n++ == 0) first = i;
    if (n == 0) return "";
    return std::to_string(n) + " pixels differ, first at " + std::to_string(first % W) + "," +
           std::to_string(first / W) + ": " + std::to_string(shot.pixels[first]) + " instead of " +
           std::to_string(expected[first]);
}

// Script pieces.
const std::string EDITOR_BUTTON = "wait 30\nclick 50 170\n";
const std::string PLAY_BUTTON = "wait 30\nclick 150 170\n";
const std::string OK_BOX = "click 100 100\n";  // message OK, question yes
const std::string CODE_OK = "click 200 180\n";
const std::string ANY = "click 1 1\n";
std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string symbol(int s) { return click(64 * (s - 1) + 30, 30); }

// The level built in the editor: tile 1 at (1, 1), tile 5 at (2, 1) and
// tile 30 at (6, 6); recorded with a push from the left into row 1 (the
// empty hand in, an empty cell out) and one from the top into column 6
// (the empty hand in, 30 out); pass code 2, 4, 1.
Level built_level() {
    Level l;
    l.goal[cell(1, 1)] = 1;
    l.goal[cell(2, 1)] = 5;
    l.goal[cell(6, 6)] = 30;
    l.start[cell(2, 1)] = 1;
    l.start[cell(3, 1)] = 5;
    l.start_tile = 30;
    l.limit = 2 + 4;
    l.code[0] = 2;
    l.code[1] = 4;
    l.code[2] = 1;
    return l;
}

// The two pushes that undo the recording: from the bottom into column 6,
// then from the right into row 1.
const std::string SOLVE = click(174, 170) + click(205, 20);

std::string build_level_script() {
    std::string s = EDITOR_BUTTON + OK_BOX;
    s += click(20, 20);                                                      // tile 1 at (1, 1)
    s += click(270, 20) + click(270, 20) + click(270, 20) + click(270, 20);  // tile 5
    s += click(52, 20);                                                      // at (2, 1)
    s += click(260, 40) + shot("picker") + click(98, 80);                    // tile 30 from the sheet
    s += click(180, 150) + shot("goal");                                     // at (6, 6)
    s += click(10, 180) + OK_BOX;                                            // record, yes
    s += click(4, 20) + click(174, 4) + shot("recorded") + click(250, 190);
    s += click(300, 70) + shot("view") + ANY;                                  // the stored start field
    s += click(40, 180) + click(174, 170) + shot("testing") + click(205, 20);  // test: solved
    s += shot("after_test") + click(300, 140) + symbol(2) + symbol(4) + symbol(1) + shot("code") + CODE_OK;
    s += shot("complete") + click(300, 170) + OK_BOX;  // save, yes
    s += click(100, 180);                              // leave
    return s;
}

// From the title: the pass code 2, 4, 1, the task, the two pushes.
std::string play_script() {
    return PLAY_BUTTON + symbol(2) + symbol(4) + symbol(1) + CODE_OK + ANY + shot("play_start") + SOLVE + ANY;
}

// Whether the trace shows a level solved after the pass-code screen: the
// result pieces' picture is loaded.
bool solved_after_code(const std::string& trace) {
    const long code = e2e::trace_time(trace, "ZARORI3.PIC");
    return code >= 0 && e2e::trace_time(trace, "ZARORI8.PIC", code) >= code;
}

class EditorE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
};

TEST_F(EditorE2E, LevelBuiltFromNothingIsSavedAndPlayed) {
    put_data(box);
    const e2e::RunResult r = box.run(build_level_script() + play_script());
    ASSERT_EQ(r.status, 3) << r.errors << tail(r.trace);

    const Level l = built_level();
    EXPECT_EQ(box.get("VIDUVI.LEV"), e2e::level_file({Level{}, l})) << "level 1 exactly, every other byte zero";
    const std::vector<std::string> events = e2e::trace_events(r.trace);
    EXPECT_EQ(std::count(events.begin(), events.end(), "write VIDUVI.LEV 20250"), 1);

    // The tile sheet with its digit column hidden.
    Bytes picker = e2e::block_tile_sheet();
    paint(picker, 303, 0, 319, 199, 0);
    EXPECT_EQ(diff(box.shot("picker"), picker), "");

    Level goal_only = l;
    goal_only.limit = 0;
    EXPECT_EQ(diff(box.shot("goal"), editor_screen(goal_only, 1, 30)), "");

    // The recording after its two pushes: row 1 moved right, 30 in the hand.
    Bytes board(64, 0);
    std::memcpy(board.data(), l.start, 64);
    EXPECT_EQ(diff(box.shot("recorded"), editor_play_screen("CREAT LEVEL", board.data(), 30, 2, 1, 0)), "")
        << "the stored limit (0 while recording the first time) beside the counter";

    // The start-field view: the stored field and tile, the last pushes, no
    // level number at the top right and no limit.
    Composer view(RECORD_BG);
    view.board(l.start);
    view.tile(30, 228, 9);
    view.digits(2, 146);
    view.text("CREAT LEVEL", 220, 50, 40);
    view.text("LEVEL", 220, 60, 0);
    view.number(1, 280, 60, 0);
    view.text("SPIELFELD !", 220, 70, 40);
    EXPECT_EQ(diff(box.shot("view"), view.pixels()), "");

    // The test after its first push: 30 back in column 6, the hand empty.
    board[cell(6, 6)] = 30;
    EXPECT_EQ(diff(box.shot("testing"), editor_play_screen("TESTE LEVEL", board.data(), 0, 1, 1, 6)), "");

    // Solved: straight back to the editor, the tile to place put back.
    EXPECT_EQ(diff(box.shot("after_test"), editor_screen(l, 1, 30)), "");
    // The pass-code screen: its picture with symbols 2, 4, 1 copied into
    // the first three places.
    Bytes code = code_picture();
    const int symbols[3] = {2, 4, 1};
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) code[(76 + y) * W + 64 * k + x] = code[y * W + 64 * (symbols[k] - 1) + x];
    EXPECT_EQ(diff(box.shot("code"), code), "");
    EXPECT_EQ(diff(box.shot("complete"), editor_screen(l, 1, 30)), "");

    // The game after leaving plays the set in memory from the code.
    const Picture start = box.shot("play_start");
    ASSERT_TRUE(start.loaded);
    EXPECT_EQ(start.at(9 + 32 + 1, 10), e2e::tile_colour(1)) << "the start field on the play screen";
    EXPECT_EQ(start.at(228 + 1, 9), e2e::tile_colour(30)) << "the start tile in the hand";
    EXPECT_TRUE(solved_after_code(r.trace)) << tail(r.trace);
}

TEST_F(EditorE2E, SavedFileIsPlayedInANewRun) {
    put_data(box);
    ASSERT_EQ(box.run(build_level_script()).status, 3);
    ASSERT_EQ(box.get("VIDUVI.LEV").size(), 20250u);
    const e2e::RunResult r = box.run(play_script());
    ASSERT_EQ(r.status, 3) << r.errors << tail(r.trace);
    const std::vector<std::string> events = e2e::trace_events(r.trace);
    EXPECT_NE(std::find(events.begin(), events.end(), "open VIDUVI.LEV"), events.end());
    EXPECT_TRUE(solved_after_code(r.trace)) << tail(r.trace);
}

TEST_F(EditorE2E, LeavingWithoutSavingKeepsTheFile) {
    put_data(box);
    const Bytes old = e2e::level_file({built_level()});
    box.put("VIDUVI.LEV", old);
    // Level 0 is complete: the editor opens at 1; place a tile there and leave.
    const e2e::RunResult r = box.run(EDITOR_BUTTON + OK_BOX + click(20, 20) + click(100, 180) + "wait 30\n");
    ASSERT_EQ(r.status, 3) << r.errors << tail(r.trace);
    EXPECT_EQ(box.get("VIDUVI.LEV"), old);
    EXPECT_EQ(r.trace.find(" write "), std::string::npos);
}

TEST_F(EditorE2E, SaveTheDiskRefusesLeavesTheOldFileAndSaysNothing) {
    const Bytes old = e2e::level_file({built_level()});
    const std::string blocked = box.dir() + "/blocked";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool read_only;
    } cases[] = {
        {"the old file is read-only (refused even for root)", {}, true},
        // A regular file where the user directory's parent should be.
        {"the user directory cannot be made", {"--data", box.data_path(""), "--user-dir", blocked + "/user"}, false},
    };
    for (const Case& c : cases) {
        put_data(box);
        box.put("VIDUVI.LEV", old);
        write_bytes(blocked, Bytes(10, 0));
        if (c.read_only) {
            ASSERT_EQ(::chmod(box.data_path("VIDUVI.LEV").c_str(), 0444), 0);
        }
        // Level 1 is empty and may be saved; then a shot of what follows.
        const e2e::RunResult r =
            box.run(EDITOR_BUTTON + OK_BOX + click(300, 170) + OK_BOX + shot("after") + click(100, 180) + "wait 30\n",
                    c.options);
        ::chmod(box.data_path("VIDUVI.LEV").c_str(), 0644);
        ASSERT_EQ(r.status, 3) << c.name << ": " << r.errors << tail(r.trace);
        EXPECT_EQ(box.get("VIDUVI.LEV"), old) << c.name;
        EXPECT_EQ(r.trace.find(" write "), std::string::npos) << c.name << ": no write line";
        EXPECT_EQ(diff(box.shot("after"), editor_screen(Level{}, 1, 1)), "") << c.name << ": the editor, no message";
    }
}

TEST_F(EditorE2E, SaveGoesToTheUserDirectoryAndIsReadFromThere) {
    put_data(box);
    const Bytes data_set = e2e::level_file({});
    box.put("VIDUVI.LEV", data_set);
    const std::string user = box.dir() + "/user";
    const std::vector<std::string> layers = {"--data", box.data_path(""), "--user-dir", user};
    ASSERT_EQ(box.run(build_level_script(), layers).status, 3);
    EXPECT_EQ(read_bytes(user + "/VIDUVI.LEV"), e2e::level_file({Level{}, built_level()}));
    EXPECT_EQ(box.get("VIDUVI.LEV"), data_set) << "the data set is never written";
    const e2e::RunResult r = box.run(play_script(), layers);
    ASSERT_EQ(r.status, 3) << r.errors << tail(r.trace);
    EXPECT_TRUE(solved_after_code(r.trace)) << tail(r.trace);
}

}  // namespace
