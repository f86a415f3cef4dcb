// Keeps the presents on the display's refresh grid: at most one a refresh.
// A present may come a little before its refresh is due; taken alone, that
// early start would pull every later one earlier too, and a picture that
// changes every 5 ms would go up 67 times a second on a 60 Hz display.
// So each present is counted to the refresh it belongs to, and the next may
// only come for the refresh after that one.
#pragma once
#include <cstdint>

struct RefreshGrid {
    // How early a present may come before its refresh.
    static constexpr int64_t SLACK_US = 2000;

    int64_t refresh_us = -1000000;  // the refresh the last present went to

    // When the next present may come.
    int64_t due_us(int64_t period_us) const { return refresh_us + period_us - SLACK_US; }

    // A present was made at now_us: it takes the latest refresh it may come
    // for, at least the one after the last; after a pause of two refreshes
    // the grid starts again at now.
    void presented(int64_t now_us, int64_t period_us) {
        const int64_t since = now_us + SLACK_US - refresh_us;
        if (since >= 2 * period_us + SLACK_US) {
            refresh_us = now_us;
            return;
        }
        const int64_t steps = since / period_us;
        refresh_us += period_us * (steps < 1 ? 1 : steps);
    }
};
