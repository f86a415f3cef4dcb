// The mouse operations and the two click-waits.
#include <gtest/gtest.h>

#include "base/countdown.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "platform/mouse_driver.h"
#include "support/machine_fixture.h"

namespace {

// Drives the mouse calls through the headless platform and checks both the global mouse struct and
// what the driver or clock reports. Input comes either from headless_set_mouse, which sets the
// state at once, or from a script that plays while a wait is polling. The struct, the countdown
// and the headless state are shared globals, so the tests that loop over cases set up again what
// they depend on before each case.
class MouseTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
    }

    // A failed ASSERT_TRUE returns from this helper only. The calling test is marked as failed but
    // runs on.
    static void script(const char* text) { ASSERT_TRUE(headless_set_script(text)) << headless_script_error(); }

    // The countdown's clock starts at the current second, so the first tick
    // does not count.
    static void start_countdown(int16_t seconds) {
        countdown = seconds;
        clock_time_of_day(&countdown_min, &countdown_sec);
    }
};

TEST_F(MouseTest, ShowAndHideActOnlyOnAChangeOfState) {
    enum Op { RESET, SHOW, HIDE };
    struct Step {
        Op op;
        // The two flags are not plain opposites: before the first reset both are 0, and in that
        // state showing and hiding do nothing.
        uint8_t shown, hidden;
        bool driver_shows;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing before the reset", {{SHOW, 0, 0, false}, {HIDE, 0, 0, false}}},
        {"reset hides", {{RESET, 0, 1, false}, {SHOW, 1, 0, true}, {SHOW, 1, 0, true}}},
        {"hide twice", {{RESET, 0, 1, false}, {SHOW, 1, 0, true}, {HIDE, 0, 1, false}, {HIDE, 0, 1, false}}},
        {"reset while shown", {{RESET, 0, 1, false}, {SHOW, 1, 0, true}, {RESET, 0, 1, false}, {SHOW, 1, 0, true}}},
    };
    for (const Case& c : cases) {
        // Clearing the struct gives the state before any reset, but it does not reach the driver.
        // The second case ends with the pointer shown there, so the driver is hidden separately.
        mouse = {};
        mouse_driver_hide();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.op == RESET) mouse_reset();
            if (s.op == SHOW) mouse_show();
            if (s.op == HIDE) mouse_hide();
            EXPECT_EQ(mouse.pointer_shown, s.shown) << c.name << " step " << i;
            EXPECT_EQ(mouse.pointer_hidden, s.hidden) << c.name << " step " << i;
            EXPECT_EQ(headless_pointer_shown(), s.driver_shows) << c.name << " step " << i;
        }
    }
}

TEST_F(MouseTest, PollTakesThePositionAndButtonsReadsTheMask) {
    struct Case {
        int x, y;
        uint16_t buttons;
    } cases[] = {{0, 0, 0}, {319, 199, 1}, {160, 100, 2}, {7, 3, 4}};
    for (const Case& c : cases) {
        headless_set_mouse(c.x, c.y, c.buttons);
        // 77 and -1 occur in none of the cases, so a field that was written can be told from one
        // left alone.
        mouse.buttons = 77;
        mouse.x = mouse.y = -1;
        mouse_poll();
        EXPECT_EQ(mouse.x, c.x);
        EXPECT_EQ(mouse.y, c.y);
        EXPECT_EQ(mouse.buttons, 77) << "the poll's mask is discarded";
        // The mouse moves between the two calls. No case has an x of 5, so mouse_buttons() storing
        // the position would be noticed below.
        headless_set_mouse(5, 6, c.buttons);
        EXPECT_EQ(mouse_buttons(), c.buttons);
        EXPECT_EQ(mouse.x, c.x) << "reading the buttons stores nothing";
        EXPECT_EQ(mouse.buttons, 77);
    }
}

TEST_F(MouseTest, WaitClickEndsOnAnyButton) {
    struct Case {
        const char* name;
        const char* script;
        // The mask has one bit for each button: 1 left, 2 right, 4 middle. Left and right together
        // give 3.
        uint16_t mask;
        int16_t x, y;
    } cases[] = {
        {"left", "click 10 20\n", 1, 10, 20},
        {"right", "click 11 21 2\n", 2, 11, 21},
        {"middle", "click 319 199 4\n", 4, 319, 199},
        {"left and right", "click 0 0 3\n", 3, 0, 0},
        {"the position of the press", "move 5 5\nwait 3\nmove 40 50\nclick 30 40\n", 1, 30, 40},
    };
    for (const Case& c : cases) {
        headless_reset();
        script(c.script);
        mouse = {};
        EXPECT_EQ(wait_click(), c.mask) << c.name;
        EXPECT_EQ(mouse.buttons, c.mask) << c.name;
        EXPECT_EQ(mouse.x, c.x) << c.name;
        EXPECT_EQ(mouse.y, c.y) << c.name;
    }
}

TEST_F(MouseTest, AButtonHeldAtTheStartIsNoClick) {
    // The held button and the scripted click have the same mask, 1. Only the position, 30 40
    // instead of 100 100, and the 20 ms show which press ended the wait.
    headless_set_mouse(100, 100, 1);
    script("wait 20\nclick 30 40\n");
    EXPECT_EQ(wait_click(), 1);
    EXPECT_EQ(mouse.x, 30);
    EXPECT_EQ(mouse.y, 40);
    EXPECT_GE(headless_now_ms(), 20u);
}

TEST_F(MouseTest, TheReleaseIsLeftToTheNextWait) {
    // The button is still down when the first wait returns, so the second wait has to pass the
    // release before it can take the click at 50 60.
    script("move 30 40\ndown\nwait 50\nup\nclick 50 60\n");
    EXPECT_EQ(wait_click(), 1);
    EXPECT_EQ(mouse.x, 30);
    const uint64_t first = headless_now_ms();
    EXPECT_LT(first, 50u) << "the first wait returns on the press";
    EXPECT_EQ(wait_click(), 1);
    EXPECT_EQ(mouse.x, 50);
    EXPECT_EQ(mouse.y, 60);
    EXPECT_GE(headless_now_ms(), first + 50) << "the second wait first saw the button released";
}

TEST_F(MouseTest, TimedWaitEndsOnAClickOrTheCountdown) {
    struct Case {
        const char* name;
        int16_t countdown;
        const char* script;
        // When the countdown ends the wait, the result is 0 but mouse.buttons is left at 3, the
        // same value as after a click with both buttons. Only the result tells the two apart.
        uint16_t result, buttons;
        // The countdown follows the clock's minutes and seconds, so its end is checked against a
        // window: a countdown of 2 may take from 1000 to 3000 ms.
        uint64_t min_ms, max_ms;
    } cases[] = {
        {"click in time", 30, "wait 100\nclick 10 20\n", 1, 1, 100, 1000},
        {"both buttons", 30, "click 10 20 3\n", 3, 3, 0, 1000},
        {"countdown runs out", 2, "wait 100000\n", 0, 3, 1000, 3000},
        {"countdown already over", 0, "wait 100000\n", 0, 3, 0, 10},
    };
    for (const Case& c : cases) {
        headless_reset();
        vga_set_mode(VGA_MODE_GRAPHICS);
        script(c.script);
        start_countdown(c.countdown);
        mouse = {};
        const uint64_t t0 = headless_now_ms();
        EXPECT_EQ(wait_click_timed(), c.result) << c.name;
        EXPECT_EQ(mouse.buttons, c.buttons) << c.name;
        const uint64_t took = headless_now_ms() - t0;
        EXPECT_GE(took, c.min_ms) << c.name;
        EXPECT_LE(took, c.max_ms) << c.name;
    }
}

TEST_F(MouseTest, TimedWaitWaitsForTheReleaseEvenAfterTheCountdown) {
    headless_set_mouse(10, 10, 1);
    // The countdown of one second is over long before the release at 3000 ms, which separates the
    // two conditions. No click follows that could end the wait instead.
    script("wait 3000\nup\nwait 100000\n");
    start_countdown(1);
    EXPECT_EQ(wait_click_timed(), 0);
    EXPECT_EQ(mouse.buttons, 3);
    EXPECT_GE(headless_now_ms(), 3000u) << "held down, the wait stayed in its release phase";
    EXPECT_LT(headless_now_ms(), 3100u) << "and ended in the first pass after the release";
    // The countdown may have gone below zero while the button was held, so the check is not for
    // exactly 0.
    EXPECT_LE(countdown, 0);
}

}  // namespace
