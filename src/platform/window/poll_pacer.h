// Decides when an input poll should sleep: the game's click-waits poll in
// a tight loop, which must not burn a core, while the title polls twice a
// frame between 5 ms delays and must not be slowed.
#pragma once
#include <cstdint>

struct PollPacer {
    // Polls in a row, each less than SPIN_GAP_US after the previous one and
    // with no delay or input event between, after which the game is taken
    // to be spinning.
    static constexpr int SPIN_POLLS = 3;
    static constexpr int64_t SPIN_GAP_US = 1000;

    int64_t last_done_us = -1000000;
    int streak = 0;

    // At the start of a poll; true when the poll should wait for an event.
    bool begin(int64_t now_us, bool event_arrived) {
        if (event_arrived || now_us - last_done_us >= SPIN_GAP_US)
            streak = 0;
        else
            ++streak;
        return streak >= SPIN_POLLS;
    }

    // At the end of a poll (after any wait); event_arrived: the wait ended
    // with input, which the game has yet to read, so the polls that read it
    // must not sleep.
    void end(int64_t now_us, bool event_arrived = false) {
        last_done_us = now_us;
        if (event_arrived) streak = 0;
    }

    // A delay is a frame boundary: the loop is paced by itself.
    void delay_seen() { streak = 0; }
};
