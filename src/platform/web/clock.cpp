// Clock of the page: delays sleep through the pump, never spinning. A
// browser wakes a timer late (4 ms at the least once timers nest); the
// shared carry keeps a run of short delays at its length.
#include "platform/clock.h"
#include "platform/common/delay_carry.h"
#include "platform/sdl/machine.h"

namespace {

DelayCarry carry;

}  // namespace

void clock_delay_ms(uint32_t ms) {
    const int64_t deadline = delay_deadline(carry, sdl_now_us(), ms);
    sdl_delay_seen();
    sdl_pump();
    for (;;) {
        const int64_t left = deadline - sdl_now_us();
        if (left <= 0) break;
        sdl_wait(left);
    }
    delay_ended(carry, deadline, sdl_now_us());
}
