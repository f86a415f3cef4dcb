// The game's pseudo-random source, 0..32767, seeded once per run.
#pragma once
#include <cstdint>

void seed_random();
void seed_random_with(uint16_t seed);
int16_t random_below(int16_t n);
