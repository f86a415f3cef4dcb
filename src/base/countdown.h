// The bonus games' countdown: seconds left, stepped by polling the clock.
#pragma once
#include <cstdint>

// Seconds left, never below 0.
extern int16_t countdown;
// The clock's minute when the countdown last changed or started.
extern int countdown_min;
// The clock's second when the countdown last changed or started.
extern int countdown_sec;

// Sets the countdown to seconds and notes the clock's minute and second; called by the bonus set-up.
void countdown_start(int16_t seconds);
// Counts one second off when the clock's second has changed, then writes the value at text cell
// (32, 8); called on every poll of the timed click-wait and by every bonus-screen draw.
void countdown_tick();
