// The input script: its parsing, and how it feeds the mouse and keyboard
// reads of the game's waiting loops.
#include <vector>

#include "platform/clock.h"
#include "platform/headless_fixture.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace {

using HeadlessScript = HeadlessFixture;

struct Read {
    uint16_t buttons;
    int x, y;
};

Read read_mouse() {
    uint16_t b = 0, cx = 0, dx = 0;
    mouse_driver_read(&b, &cx, &dx);
    return Read{b, cx / 2, dx};
}

// The shape of the game's click-wait: wait for all buttons up, then poll
// position and buttons until a button is down.
Read click_wait() {
    while (read_mouse().buttons != 0) {}
    for (;;) {
        const Read pos = read_mouse();
        const Read now = read_mouse();
        if (now.buttons != 0) return Read{now.buttons, pos.x, pos.y};
    }
}

struct ParseCase {
    const char* text;
    bool ok;
    int commands_or_bad_line;  // commands when ok, else the bad line
};

TEST_F(HeadlessScript, ParsesGoodLinesAndNamesTheBadOne) {
    const ParseCase cases[] = {
        {"", true, 0},
        {"# only a comment\n\n   \n", true, 0},
        {"move 10 20\n", true, 1},
        {"move 400 300\n", true, 1},  // clamped to the screen, not refused
        {"down\ndown 3\nup\n", true, 3},
        {"click 5 6\n", true, 3},  // move, down, up
        {"click 5 6 2  # right button\n", true, 3},
        {"key a\nkey 13\nkey 8\next 83\n", true, 4},
        {"type Hans Meier\n", true, 1},
        {"type # not a comment\n", true, 1},
        {"wait 0\nwait 4000000000\n", true, 2},
        {"shot title\r\nshot 01_play.x\r\n", true, 2},
        {"  move 1 2\t# indented\n", true, 1},
        {"\xEF\xBB\xBFmove 1 2\nup", true, 2},  // byte-order mark, no final newline
        {"move 1\n", false, 1},
        {"move 1 2 3\n", false, 1},
        {"move -1 2\n", false, 1},
        {"move a b\n", false, 1},
        {"click 1 2 0\n", false, 1},
        {"down 8\n", false, 1},
        {"up 1\n", false, 1},
        {"key\n", false, 1},
        {"key ab\n", false, 1},
        {"key 0\n", false, 1},
        {"key 256\n", false, 1},
        {"ext 0\n", false, 1},
        {"ext x\n", false, 1},
        {"type\n", false, 1},
        {"wait\n", false, 1},
        {"wait 5000000000\n", false, 1},
        {"shot\n", false, 1},
        {"shot ../escape\n", false, 1},
        {"shot a/b\n", false, 1},
        {"jump 1 2\n", false, 1},
        {"Move 1 2\n", false, 1},
        {"move 1 2\n# fine\nclick 3 4\nwat 5\nmove 1 2\n", false, 4},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        headless_reset();
        EXPECT_EQ(headless_set_script(c.text), c.ok);
        if (c.ok) {
            EXPECT_EQ(headless_script_remaining(), c.commands_or_bad_line);
        } else {
            EXPECT_EQ(headless_script_error_line(), c.commands_or_bad_line);
            EXPECT_STRNE(headless_script_error(), "");
            EXPECT_EQ(headless_script_remaining(), 0);
        }
    }
}

struct KeyCase {
    const char* text;
    std::vector<int> codes;
};

TEST_F(HeadlessScript, KeyCommandsGiveTheirCodesInOrder) {
    const KeyCase cases[] = {
        {"key a\n", {'a'}},
        {"key #\n", {}},  // '#' starts a comment: refused below
        {"key 8\nkey 13\nkey 27\n", {8, 13, 27}},
        {"key 7\n", {7}},  // digits alone are a code, not the digit key
        {"ext 83\n", {0, 83}},
        {"type  a#b \n", {' ', 'a', '#', 'b', ' '}},
        {"type Ab1\r\nkey Z\n", {'A', 'b', '1', 'Z'}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        headless_reset();
        const bool ok = headless_set_script(c.text);
        if (c.codes.empty()) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        std::vector<int> got;
        for (size_t i = 0; i < c.codes.size(); ++i) got.push_back(key_read());
        EXPECT_EQ(got, c.codes);
    }
}

TEST_F(HeadlessScript, ClickWaitSeesEveryClickOnce) {
    ASSERT_TRUE(headless_set_script("click 100 50\nclick 319 199 2\nmove 7 8\ndown 4\nup\n"));
    const Read first = click_wait();
    EXPECT_EQ(first.buttons, 1);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);
    const Read second = click_wait();
    EXPECT_EQ(second.buttons, 2);
    EXPECT_EQ(second.x, 319);
    EXPECT_EQ(second.y, 199);
    const Read third = click_wait();
    EXPECT_EQ(third.buttons, 4);
    EXPECT_EQ(third.x, 7);
    EXPECT_EQ(third.y, 8);
    // The release of the last press is the final command; one more wait
    // finds the script used up.
    EXPECT_EXIT(click_wait(), ::testing::ExitedWithCode(3), "");
}

TEST_F(HeadlessScript, PressIsSeenWhicheverReadOfTheWaitReachesIt) {
    // The length of the script's wait decides whether the press is reached
    // by a release-phase read, a position read or a button read.
    for (int ms = 0; ms < 8; ++ms) {
        SCOPED_TRACE(ms);
        headless_reset();
        const std::string script = "wait " + std::to_string(ms) + "\nclick 60 70\nclick 80 90\nwait " +
                                   std::to_string(ms) + "\nclick 100 110\n";
        ASSERT_TRUE(headless_set_script(script.c_str()));
        EXPECT_EQ(click_wait().x, 60);
        EXPECT_EQ(click_wait().x, 80);
        EXPECT_EQ(click_wait().x, 100);
    }
}

TEST_F(HeadlessScript, ButtonHeldWhenAWaitStartsIsNoClick) {
    ASSERT_TRUE(headless_set_script("move 1 1\ndown\nwait 50\nup\nclick 2 2\n"));
    // The game sees the press in its own loop, then waits for a click.
    while (read_mouse().buttons == 0) {}
    const Read r = click_wait();
    EXPECT_EQ(r.x, 2);
    EXPECT_GE(headless_now_ms(), 50u);
}

TEST_F(HeadlessScript, FramePollingLoopSeesThePressWithItsPosition) {
    // One read per frame and a frame delay, as the title loop does.
    ASSERT_TRUE(headless_set_script("move 150 170\ndown\nup\nmove 20 20\ndown\nup\n"));
    std::vector<Read> pressed;
    for (int frame = 0; frame < 20; ++frame) {
        const Read r = read_mouse();
        if (r.buttons) pressed.push_back(r);
        clock_delay_ms(5);
        if (headless_script_remaining() == 0) break;
    }
    // Each press lasts exactly two reads, then the release follows.
    ASSERT_EQ(pressed.size(), 4u);
    EXPECT_EQ(pressed[0].x, 150);
    EXPECT_EQ(pressed[1].y, 170);
    EXPECT_EQ(pressed[2].x, 20);
    EXPECT_EQ(pressed[3].y, 20);
}

TEST_F(HeadlessScript, HeldButtonIsReleasedBeforeANewPress) {
    // A second `down` without `up` must still be a new press to a wait.
    ASSERT_TRUE(headless_set_script("down\ndown 2\nup\n"));
    EXPECT_EQ(click_wait().buttons, 1);
    EXPECT_EQ(click_wait().buttons, 2);
}

TEST_F(HeadlessScript, WaitHoldsTheScriptForVirtualTime) {
    ASSERT_TRUE(headless_set_script("down\nwait 300\nup\nmove 9 9\n"));
    std::vector<uint64_t> pressed_at;
    Read r{};
    do {
        r = read_mouse();
        if (r.buttons) pressed_at.push_back(headless_now_ms());
        clock_delay_ms(10);
    } while (r.x != 9);
    ASSERT_FALSE(pressed_at.empty());
    // Held from the press until the wait ran out, and released then.
    EXPECT_GE(pressed_at.back() - pressed_at.front(), 300u);
    EXPECT_LE(pressed_at.back() - pressed_at.front(), 330u);
}

TEST_F(HeadlessScript, KeysMustBeReadBeforeTheScriptGoesOn) {
    ASSERT_TRUE(headless_set_script("type ab\nmove 5 6\n"));
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(key_read(), 'a');
    EXPECT_NE(read_mouse().x, 5);  // 'b' is still waiting
    EXPECT_EQ(key_read(), 'b');
    EXPECT_EQ(read_mouse().x, 5);
}

TEST_F(HeadlessScript, KeyReadWaitsThroughTheScript) {
    // A blocking key read lets virtual time pass until the key comes.
    ASSERT_TRUE(headless_set_script("wait 250\nkey x\n"));
    EXPECT_EQ(key_read(), 'x');
    EXPECT_GE(headless_now_ms(), 250u);
    EXPECT_LT(headless_now_ms(), 260u);
}

TEST_F(HeadlessScript, UsedUpScriptEndsTheRunWithStatus3) {
    // Without any script line the first read ends it, of whatever kind.
    headless_set_trace_file(path("trace").c_str());
    ASSERT_TRUE(headless_set_script(""));
    EXPECT_EXIT(read_mouse(), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(key_waiting(), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(3), "");
    // A press still in progress is not used up.
    ASSERT_TRUE(headless_set_script("down\n"));
    read_mouse();
    EXPECT_EQ(read_mouse().buttons, 1);
    EXPECT_EQ(read_mouse().buttons, 1);
    EXPECT_EXIT(read_mouse(), ::testing::ExitedWithCode(3), "");
}

TEST_F(HeadlessScript, ManualModeNeverEndsButAnEmptyKeyReadDoes) {
    headless_set_mouse(400, 50, 3);
    for (int i = 0; i < 10; ++i) {
        const Read r = read_mouse();
        EXPECT_EQ(r.buttons, 3);
        EXPECT_EQ(r.x, 319);
        EXPECT_EQ(r.y, 50);
    }
    headless_push_key(0);
    headless_push_key(83);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(key_read(), 0);
    EXPECT_EQ(key_read(), 83);
    EXPECT_FALSE(key_waiting());
    EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(3), "");
}

TEST_F(HeadlessScript, DriverReportsTwiceTheScreenColumn) {
    // Moves act at once; the waits give each its own read.
    ASSERT_TRUE(headless_set_script("move 319 199\nwait 1\nmove 1 0\nwait 1\nmove 0 0\nwait 1\n"));
    const uint16_t expected[][2] = {{638, 199}, {2, 0}, {0, 0}};
    for (const auto& e : expected) {
        uint16_t b = 9, cx = 0, dx = 0;
        mouse_driver_read(&b, &cx, &dx);
        EXPECT_EQ(cx, e[0]);
        EXPECT_EQ(dx, e[1]);
        EXPECT_EQ(b, 0);
    }
}

}  // namespace
