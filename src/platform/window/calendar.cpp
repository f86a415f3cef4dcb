// The calendar both windowed backends read: local time of day from a host
// time (the window passes the host's, the page one less the time it was
// hidden), calendar time the host's UTC seconds.
#include <algorithm>
#include <ctime>

#include "platform/clock.h"
#include "platform/journal/journal.h"
#include "platform/window/machine.h"

void window_time_of_day(std::time_t now, int* minute, int* second) {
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
