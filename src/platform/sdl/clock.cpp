// Clock: delays keep the window alive by pumping while they wait.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/common/journal.h"
#include "platform/sdl/machine.h"

namespace {

// Time a delay overran (waking late, a present waiting for the retrace) is
// taken off the next delay when that follows at once, so a run of short
// delays (a dissolve, typed text) keeps its total length.
constexpr int64_t CARRY_MAX_US = 20000;
constexpr int64_t CARRY_GAP_US = 5000;

int64_t carry_us = 0;
int64_t last_end_us = -1000000;

}  // namespace

void clock_delay_ms(uint32_t ms) {
    journal_note_delay(ms);
    const int64_t start = sdl_now_us();
    if (start - last_end_us > CARRY_GAP_US) carry_us = 0;
    const int64_t deadline = start + static_cast<int64_t>(ms) * 1000 - carry_us;
    sdl_delay_seen();
    sdl_pump();
    for (;;) {
        const int64_t now = sdl_now_us();
        if (now >= deadline) break;
        const int64_t left = deadline - now;
        if (left >= 1000) {
            sdl_wait(left);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(left));
            sdl_pump();
        }
    }
    const int64_t end = sdl_now_us();
    carry_us = std::min(end - deadline, CARRY_MAX_US);
    last_end_us = end;
}
