// Time of day on the page: the browser's local time less the time the page
// was hidden, so the countdown, which counts the seconds it sees change,
// stands still while the game is held. Calendar time (the random seed) is
// the browser's own.
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/clock.h"
#include "platform/journal/journal.h"
#include "platform/web/web.h"

void clock_time_of_day(int* minute, int* second) {
    const std::time_t now = static_cast<std::time_t>(std::floor((emscripten_date_now() - web_hidden_ms()) / 1000.0));
    std::tm local{};
    localtime_r(&now, &local);
    const int sec = std::min(local.tm_sec, 59);  // leap second
    journal_note_time_of_day(local.tm_min, sec);
    if (minute != nullptr) *minute = local.tm_min;
    if (second != nullptr) *second = sec;
}

int64_t clock_calendar_seconds() {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    journal_note_calendar(now);
    return now;
}
