// Delays on a host clock wake late (a timer's slack, a present waiting for
// the retrace). The time a delay overran is taken off the next delay when
// that follows at once, so a run of short delays (a dissolve, typed text)
// keeps its total length; a pause between delays forgets the debt. A host
// may also end a delay before its deadline (the page does when nothing of it
// could be seen): the time it ended early is added to the next delay, however
// long the game takes before that, so the run keeps its length.
#pragma once
#include <algorithm>
#include <cstdint>

struct DelayCarry {
    int64_t carry_us = 0;
    int64_t last_end_us = -1000000;
};

constexpr int64_t DELAY_CARRY_MAX_US = 20000;
constexpr int64_t DELAY_CARRY_GAP_US = 5000;

// The deadline of a delay of `ms` that starts at `start_us`.
inline int64_t delay_deadline(DelayCarry& c, int64_t start_us, uint32_t ms) {
    if (c.carry_us > 0 && start_us - c.last_end_us > DELAY_CARRY_GAP_US) c.carry_us = 0;
    return start_us + static_cast<int64_t>(ms) * 1000 - c.carry_us;
}

// Notes that the delay with `deadline_us` ended at `end_us`.
inline void delay_ended(DelayCarry& c, int64_t deadline_us, int64_t end_us) {
    c.carry_us = std::min(end_us - deadline_us, DELAY_CARRY_MAX_US);
    c.last_end_us = end_us;
}
