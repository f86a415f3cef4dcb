// The game's pseudo-random source: a 32-bit linear congruential generator
// whose upper bits give values 0..32767, seeded once per run from the clock.
#include "base/random.h"

#include "platform/clock.h"

namespace {

uint32_t random_state = 1;

int16_t random_next() {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int16_t>((random_state >> 16) & 0x7FFF);
}

}  // namespace

void seed_random() { seed_random_with(static_cast<uint16_t>(clock_calendar_seconds() & 0xFFFF)); }

void seed_random_with(uint16_t seed) { random_state = seed; }

// n * r in 32 bits, then truncated: 0..n-1 for every n >= 1.
int16_t random_below(int16_t n) {
    const int32_t r = random_next();
    return static_cast<int16_t>((static_cast<int32_t>(n) * r) / 32768);
}
