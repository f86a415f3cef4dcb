// Time of day is the host's local time, calendar time the host's UTC
// seconds (the browser's, on the page).
#include <algorithm>
#include <ctime>

#include "platform/clock.h"
#include "platform/journal/journal.h"

void clock_time_of_day(int* minute, int* second) {
    const std::time_t now = std::time(nullptr);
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
