// The game's pseudo-random source, 0..32767, seeded once per run.
#pragma once
#include <cstdint>

// Seeds from the low 16 bits of the calendar clock; once, at start-up.
void seed_random();

// Seeds with a given value, so a run can be repeated (tests, replays).
void seed_random_with(uint16_t seed);

// The next random value scaled to 0..n-1 (n >= 1), as n * r / 32768 for a
// draw r of 0..32767. The bonus set-up and the refill draw from it.
int16_t random_below(int16_t n);
