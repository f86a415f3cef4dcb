// Clock of the page: delays sleep through the pump, never spinning. A
// browser wakes a timer late (4 ms at the least once timers nest); the
// shared carry keeps a run of short delays at its length. A delay that ends
// before the next present is due cannot be seen, so it returns at once and
// the carry starts the next one from its deadline: the title's 5 ms frames
// wake the page once a present instead of once a frame, and each present
// still shows the frame of its moment. Behind its clock (a slow phone, a
// busy machine) every delay would end at once and the game would run on
// without the browser ever painting a present or handling input: once a
// frame it sleeps a moment regardless.
#include "platform/clock.h"
#include "platform/common/delay_carry.h"
#include "platform/journal/journal.h"
#include "platform/web/web.h"
#include "platform/window/machine.h"

namespace {

DelayCarry carry;

}  // namespace

void clock_delay_ms(uint32_t ms) {
    journal_note_delay(ms);
    const int64_t deadline = delay_deadline(carry, sdl_now_us(), ms);
    sdl_delay_seen();
    sdl_pump();
    for (;;) {
        const int64_t now = web_pump_now_us();  // every way here has just pumped
        if (now - web_last_sleep_us() >= WEB_FRAME_US) {
            sdl_wait(0);
            continue;
        }
        if (now >= deadline || deadline <= web_next_present_us()) break;
        sdl_wait(deadline - now);
    }
    delay_ended(carry, deadline, web_pump_now_us());
}
