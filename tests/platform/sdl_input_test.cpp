// The SDL backend's input plumbing: button states between events and
// driver reads, the poll pacing, and the key codes of special keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/button_queue.h"
#include "platform/window/keymap.h"
#include "platform/window/poll_pacer.h"

namespace {

// A click-wait as the game runs it: release phase reading the buttons,
// then a press phase that reads the position (mask dropped) and then the
// buttons. Events are fed in before the read with the same index.
uint16_t click_wait(ButtonQueue& q, const std::vector<std::vector<uint16_t>>& events_before_read, int* reads_used) {
    int read = 0;
    auto next = [&]() {
        if (read < static_cast<int>(events_before_read.size()))
            for (uint16_t m : events_before_read[read]) q.push(m);
        ++read;
        return q.read();
    };
    while (next() != 0 && read < 100) {}
    uint16_t mask = 0;
    while (mask == 0 && read < 100) {
        next();  // mouse_poll: position only
        mask = next();
    }
    *reads_used = read;
    return mask;
}

TEST(SdlButtonQueue, ClickFasterThanThePollingIsSeen) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint16_t>> events;
        uint16_t mask;
    };
    const Case cases[] = {
        {"tap between two reads", {{}, {1, 0}}, 1},
        {"tap during the position read", {{}, {}, {2, 0}}, 2},
        {"held button", {{}, {4}}, 4},
        {"both buttons pressed together", {{}, {3}}, 3},
        {"left then right, released in between", {{}, {1, 0, 2, 0}}, 1},
    };
    for (const Case& c : cases) {
        ButtonQueue q;
        int reads = 0;
        EXPECT_EQ(click_wait(q, c.events, &reads), c.mask) << c.what;
        EXPECT_LT(reads, 100) << c.what;
    }
}

TEST(SdlButtonQueue, ButtonHeldAtTheStartNeedsARelease) {
    ButtonQueue q;
    q.push(1);
    int reads = 0;
    // Held through six reads, released, then pressed again.
    std::vector<std::vector<uint16_t>> events(6);
    events.push_back({0});
    events.push_back({});
    events.push_back({2});
    EXPECT_EQ(click_wait(q, events, &reads), 2);
    EXPECT_GE(reads, 9);
}

TEST(SdlButtonQueue, ReturnsEveryStateTwiceThenHoldsTheLast) {
    ButtonQueue q;
    q.push(1);
    q.push(0);
    q.push(1);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 8; ++i) seen.push_back(q.read());
    EXPECT_EQ(seen, (std::vector<uint16_t>{1, 1, 0, 0, 1, 1, 1, 1}));
}

TEST(SdlButtonQueue, OverflowKeepsTheFinalStateAndResetForgets) {
    ButtonQueue q;
    for (int i = 0; i < 3 * ButtonQueue::CAPACITY; ++i) q.push(static_cast<uint16_t>(i % 2));
    q.push(4);
    uint16_t last = 0;
    for (int i = 0; i < 4 * ButtonQueue::CAPACITY; ++i) last = q.read();
    EXPECT_EQ(last, 4);

    ButtonQueue r;
    r.push(1);
    r.push(0);
    r.push(2);
    r.reset();
    EXPECT_EQ(r.read(), 2);  // the buttons held now, no stale history
    EXPECT_EQ(r.read(), 2);
}

// Feeds polls at the given gaps (microseconds after the previous poll
// ended); -1 stands for a delay of the game in between. event_at: the poll
// that finds an input event; woken_at: the poll whose sleep an event ends.
std::vector<bool> pace(const std::vector<int64_t>& gaps, int event_at = -1, int woken_at = -1) {
    PollPacer p;
    std::vector<bool> slept;
    int64_t now = 1000000;
    for (size_t i = 0; i < gaps.size(); ++i) {
        if (gaps[i] < 0) {
            p.delay_seen();
            now += 5000;
            continue;
        }
        now += gaps[i];
        const bool sleeps = p.begin(now, static_cast<int>(i) == event_at);
        slept.push_back(sleeps);
        p.end(now, sleeps && static_cast<int>(i) == woken_at);
    }
    return slept;
}

TEST(SdlPollPacer, SleepsOnlyWhenTheGameSpins) {
    // The title: two polls, then a 5 ms delay, over and over.
    const std::vector<bool> title = pace({5, 5, -1, 5, 5, -1, 5, 5, -1, 5, 5});
    for (bool s : title) EXPECT_FALSE(s);

    // A click-wait: polls microseconds apart; sleeping starts at the fourth.
    EXPECT_EQ(pace({5, 5, 5, 5, 5, 5}), (std::vector<bool>{false, false, false, true, true, true}));

    // Polls a millisecond or more apart are paced by the game itself.
    for (bool s : pace({1000, 1500, 2000, 1000, 1200})) EXPECT_FALSE(s);

    // An input event starts the count afresh.
    EXPECT_EQ(pace({5, 5, 5, 5, 5, 5, 5}, 4), (std::vector<bool>{false, false, false, true, false, false, false}));

    // So does one that ends a sleep: the reads that take it in (a position,
    // then the buttons) must not sleep before the game has seen it.
    EXPECT_EQ(pace({5, 5, 5, 5, 5, 5, 5, 5}, -1, 3),
              (std::vector<bool>{false, false, false, true, false, false, true, true}));
}

TEST(SdlKeymap, SpecialKeysGiveBiosCodes) {
    struct Case {
        const char* what;
        int host;
        bool num_lock;
        int code;
        bool extended;
    };
    const Case cases[] = {
        {"Delete", HOST_KEY_DELETE, false, 83, true},
        {"Up", HOST_KEY_UP, false, 72, true},
        {"Left", HOST_KEY_LEFT, false, 75, true},
        {"Right", HOST_KEY_RIGHT, false, 77, true},
        {"Down", HOST_KEY_DOWN, false, 80, true},
        {"Home", HOST_KEY_HOME, false, 71, true},
        {"End", HOST_KEY_END, false, 79, true},
        {"Page Up", HOST_KEY_PAGE_UP, false, 73, true},
        {"Page Down", HOST_KEY_PAGE_DOWN, false, 81, true},
        {"Insert", HOST_KEY_INSERT, false, 82, true},
        {"F1", HOST_KEY_F1, false, 59, true},
        {"F10", HOST_KEY_F10, false, 68, true},
        {"F12", HOST_KEY_F12, false, 134, true},
        {"Enter", HOST_KEY_RETURN, false, 13, false},
        {"keypad Enter", HOST_KEY_KP_ENTER, true, 13, false},
        {"Escape", HOST_KEY_ESCAPE, false, 27, false},
        {"Backspace", HOST_KEY_BACKSPACE, false, 8, false},
        {"keypad 8 without Num Lock", HOST_KEY_KP_1 + 7, false, 72, true},
        {"keypad point without Num Lock", HOST_KEY_KP_PERIOD, false, 83, true},
        {"keypad 8 with Num Lock: text", HOST_KEY_KP_1 + 7, true, -1, false},
        {"keypad 5 without Num Lock", HOST_KEY_KP_1 + 4, false, -1, false},
        {"F11 is the window's", HOST_KEY_F11, false, -1, false},
        {"a letter comes as text", 4, false, -1, false},
    };
    for (const Case& c : cases) {
        const KeyCode k = key_code_for(c.host, c.num_lock);
        EXPECT_EQ(k.code, c.code) << c.what;
        if (k.code >= 0) {
            EXPECT_EQ(k.extended, c.extended) << c.what;
        }
    }
}

// The page's key names reach the same host keys, so the same codes.
TEST(SdlKeymap, BrowserKeyNamesGiveTheirHostKeys) {
    struct Case {
        const char* name;
        int host;
    };
    const Case cases[] = {
        {"Enter", HOST_KEY_RETURN},
        {"Escape", HOST_KEY_ESCAPE},
        {"Backspace", HOST_KEY_BACKSPACE},
        {"Delete", HOST_KEY_DELETE},
        {"ArrowUp", HOST_KEY_UP},
        {"PageDown", HOST_KEY_PAGE_DOWN},
        {"F1", HOST_KEY_F1},
        {"F9", HOST_KEY_F1 + 8},
        {"F10", HOST_KEY_F10},
        {"F12", HOST_KEY_F12},
        {"F13", -1},
        {"F0", -1},
        {"F", -1},
        {"Shift", -1},
        {"a", -1},
        {"", -1},
        {"enter", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(host_key_of_name(c.name), c.host) << (c.name ? c.name : "null");
}

}  // namespace
