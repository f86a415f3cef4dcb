// AdPlug's four cores behind one maker. The satoh core emulates two chips
// by default; the stand-in drives one.
#include "platform/audio/opl_chip.h"

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <cstdint>
#include <cstdlib>

namespace {

// glibc's default generator: an additive lagged Fibonacci sequence over 34
// words seeded by a multiplicative one, its first 310 values dropped.
constexpr int LAG_LONG = 31, LAG_SHORT = 3, WARM_UP = 310;

struct Noise {
    int32_t r[LAG_LONG];
    int front, rear;
};

Noise noise;

int32_t next_noise() {
    const int32_t v =
        static_cast<int32_t>(static_cast<uint32_t>(noise.r[noise.front]) + static_cast<uint32_t>(noise.r[noise.rear]));
    noise.r[noise.front] = v;
    noise.front = (noise.front + 1) % LAG_LONG;
    noise.rear = (noise.rear + 1) % LAG_LONG;
    return static_cast<int32_t>(static_cast<uint32_t>(v) >> 1);
}

void seed_noise(uint32_t seed) {
    noise.r[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
    for (int i = 1; i < LAG_LONG; ++i) {
        // 16807 x r mod (2^31 - 1), without overflow.
        const int64_t word = noise.r[i - 1];
        int64_t v = (16807 * (word % 127773)) - (2836 * (word / 127773));
        if (v < 0) v += 2147483647;
        noise.r[i] = static_cast<int32_t>(v);
    }
    noise.front = LAG_SHORT;
    noise.rear = 0;
    for (int i = 0; i < WARM_UP; ++i) next_noise();
}

}  // namespace

extern "C" int zeltox_opl_rand(void) { return next_noise(); }

void opl_chip_noise_reset() {
#ifdef __EMSCRIPTEN__
    seed_noise(1);
#else
    std::srand(1);
    seed_noise(1);
#endif
}

Copl* opl_chip_make(OplCore core, int rate) {
    switch (core) {
    case OPL_NUKED: return new CNemuopl(rate);
    case OPL_SATOH: {
        CEmuopl* chip = new CEmuopl(rate, true, true);
        chip->settype(Copl::TYPE_OPL2);
        return chip;
    }
    case OPL_KEN: return new CKemuopl(rate, true, true);
    case OPL_WOODY:
    case OPL_CORE_COUNT: break;
    }
    return new CWemuopl(rate, true, true);
}
