// The bonus games' countdown, kept apart from the games so the click-wait
// and the board drawing below them can step it.
#include "base/countdown.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/console.h"

int16_t countdown;
int countdown_min;
int countdown_sec;

void countdown_start(int16_t seconds) {
    countdown = seconds;
    int minute = 0;
    int second = 0;
    clock_time_of_day(&minute, &second);
    countdown_min = minute;
    countdown_sec = second;
}

void countdown_tick() {
    int minute = 0;
    int second = 0;
    clock_time_of_day(&minute, &second);
    if (minute != countdown_min || second != countdown_sec) {
        countdown_min = minute;
        countdown_sec = second;
        countdown = static_cast<int16_t>(countdown - 1);
        if (countdown < 0) countdown = 0;
    }
    // The console draws this into the page being drawn, at pixels
    // (248, 56)..(287, 63).
    char text[16];
    std::snprintf(text, sizeof text, " %3d ", static_cast<int>(countdown));
    console_set_cursor(32, 8);
    console_write(text);
}
