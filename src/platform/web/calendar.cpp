// Time of day on the page: the browser's local time less the time the page
// was hidden, so the countdown, which counts the seconds it sees change,
// stands still while the game is held. Calendar time (the random seed) is
// the browser's own (window/calendar.cpp).
#include <emscripten/html5.h>

#include <cmath>
#include <ctime>

#include "platform/clock.h"
#include "platform/web/web.h"
#include "platform/window/machine.h"

namespace {

bool read_since = false;  // the game read the time of day since the last look

double page_ms() { return emscripten_date_now() - web_hidden_ms(); }

}  // namespace

void clock_time_of_day(int* minute, int* second) {
    read_since = true;
    window_time_of_day(static_cast<std::time_t>(std::floor(page_ms() / 1000.0)), minute, second);
}

int64_t web_time_of_day_quiet_us() {
    if (!read_since) return INT64_MAX;
    read_since = false;
    constexpr int64_t PAST_US = 1000;  // a timer may fire a little early
    const double ms = page_ms();
    return static_cast<int64_t>(((std::floor(ms / 1000.0) + 1) * 1000.0 - ms) * 1000.0) + PAST_US;
}
