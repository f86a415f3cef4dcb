// The window presents on the refresh grid: never more presents than
// refreshes, however often the picture changes and however early a present
// may come.
#include "platform/window/refresh_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int64_t RUN_US = 10000000;  // 10 s
constexpr int64_t TICK_US = 100;      // the pump's checks, as often as this

// Presents made over the run when the picture changes every change_us and
// the pump presents whenever a change waits and a present is due, or due
// within early_us (a check made at the start of a wait it falls in).
int presents(int64_t period_us, int64_t change_us, int64_t early_us = 0) {
    RefreshGrid grid;
    int count = 0;
    bool changed = false;
    for (int64_t t = 0; t < RUN_US; t += TICK_US) {
        if (t % change_us == 0) changed = true;
        if (changed && t + early_us >= grid.due_us(period_us)) {
            grid.presented(t, period_us);
            changed = false;
            ++count;
        }
    }
    return count;
}

TEST(RefreshGrid, NeverMorePresentsThanRefreshesAndStillOneARefresh) {
    struct Case {
        const char* name;
        int64_t period_us, change_us, early_us;
    } cases[] = {
        {"60 Hz, the title's 5 ms steps", 16667, 5000, 0},
        {"60 Hz, a change every 1 ms", 16667, 1000, 0},
        {"60 Hz, a change every refresh", 16667, 16700, 0},
        {"60 Hz, every other refresh", 16667, 33300, 0},
        {"144 Hz, 5 ms steps", 6944, 5000, 0},
        {"50 Hz, 3 ms steps", 20000, 3000, 0},
        {"60 Hz, 5 ms steps, checked at the start of each delay", 16667, 5000, 5000},
        {"60 Hz, a change every 1 ms, checked 5 ms early", 16667, 1000, 5000},
        {"144 Hz, 5 ms steps, checked 5 ms early", 6944, 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refreshes a present in the run may go to: up to one just
        // after its end, which a present may come early for.
        const int refreshes = static_cast<int>((RUN_US + RefreshGrid::SLACK_US + c.early_us) / c.period_us) + 1;
        const int changes = static_cast<int>(RUN_US / c.change_us);
        const int n = presents(c.period_us, c.change_us, c.early_us);
        EXPECT_LE(n, refreshes);
        // Not held back further than the refreshes and the changes allow.
        EXPECT_GE(n, std::min(refreshes, changes) * 9 / 10);
    }
}

TEST(RefreshGrid, APresentAfterAPauseIsNotHeldBack) {
    RefreshGrid grid;
    const int64_t period = 16667;
    grid.presented(0, period);
    EXPECT_EQ(grid.due_us(period), period - RefreshGrid::SLACK_US);
    // Idle for a second: the next change goes up at once, the one after a
    // refresh later.
    EXPECT_LE(grid.due_us(period), 1000000);
    grid.presented(1000000, period);
    EXPECT_EQ(grid.due_us(period), 1000000 + period - RefreshGrid::SLACK_US);
    // A present forced early still takes a refresh of its own.
    grid.presented(1000100, period);
    EXPECT_EQ(grid.due_us(period), 1000000 + 2 * period - RefreshGrid::SLACK_US);
}

}  // namespace
