// Clock: delays keep the window alive by pumping while they wait.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock.h"
#include "platform/common/delay_carry.h"
#include "platform/journal/journal.h"
#include "platform/window/machine.h"

namespace {

// Turns a requested delay into a microsecond deadline and loops until the clock reaches it. The
// carry outlives each call, so the end of one delay can bear on the deadline of the next.
DelayCarry carry;

}  // namespace

void clock_delay_ms(uint32_t ms) {
    journal_note_delay(ms);
    const int64_t deadline = delay_deadline(carry, sdl_now_us(), ms);
    sdl_delay_seen();
    sdl_pump();
    for (;;) {
        const int64_t now = sdl_now_us();
        if (now >= deadline) break;
        const int64_t left = deadline - now;
        // With 300 us left, SDL's millisecond wait could take a full 1 ms and overshoot, so the
        // tail is slept directly.
        if (left >= 1000) {
            sdl_wait(left);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(left));
            sdl_pump();
        }
    }
    delay_ended(carry, deadline, sdl_now_us());
}

void clock_time_of_day(int* minute, int* second) { window_time_of_day(std::time(nullptr), minute, second); }
