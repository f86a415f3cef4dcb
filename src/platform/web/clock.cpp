// Clock of the page: delays sleep through the pump, never spinning. A
// browser wakes a timer late (4 ms at the least once timers nest), so the
// time a delay overran is taken off the next one when that follows at once,
// and a run of short delays (a dissolve, typed text) keeps its length.
#include <algorithm>

#include "platform/clock.h"
#include "platform/sdl/machine.h"

namespace {

constexpr int64_t CARRY_MAX_US = 20000;
constexpr int64_t CARRY_GAP_US = 5000;

int64_t carry_us = 0;
int64_t last_end_us = -1000000;

}  // namespace

void clock_delay_ms(uint32_t ms) {
    const int64_t start = sdl_now_us();
    if (start - last_end_us > CARRY_GAP_US) carry_us = 0;
    const int64_t deadline = start + static_cast<int64_t>(ms) * 1000 - carry_us;
    sdl_delay_seen();
    sdl_pump();
    for (;;) {
        const int64_t left = deadline - sdl_now_us();
        if (left <= 0) break;
        sdl_wait(left);
    }
    const int64_t end = sdl_now_us();
    carry_us = std::min(end - deadline, CARRY_MAX_US);
    last_end_us = end;
}
