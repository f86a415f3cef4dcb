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

void clock_time_of_day(int* minute, int* second) {
    window_time_of_day(static_cast<std::time_t>(std::floor((emscripten_date_now() - web_hidden_ms()) / 1000.0)), minute,
                       second);
}
