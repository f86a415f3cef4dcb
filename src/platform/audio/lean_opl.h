// Our own OPL2: the chip's integer pipeline (log-sine and exponent tables,
// the envelope's rate counter, the 19-bit phase, tremolo, vibrato, the
// rhythm section and its noise), one sample at a time at the chip's own
// 49,716 Hz, with nothing computed for an operator the envelope holds
// silent. Other output rates are reached by linear interpolation.
#pragma once
#include <cstdint>

constexpr int LEAN_OPL_RATE = 49716;

struct LeanSlot {
    uint32_t phase;  // 19 bits used: 10 of position, 9 of fraction
    uint32_t step;   // phase advance per sample, vibrato included
    int32_t out, prev;  // the last two outputs, for feedback
    uint16_t env;       // attenuation, 0 (loud) to 511, 3/16 dB a unit
    uint16_t base;      // total level and key scaling, in the same units
    uint16_t level;     // the sum heard, at most 511
    uint8_t stage;
    uint8_t rate;  // the stage's effective rate, 0 = the envelope holds
    uint8_t key;   // bit 0: the channel's key, bit 1: the rhythm section's
    // Registers as written.
    uint8_t am, vib, hold, ksr, mult, ksl, tl, ar, dr, sl, rr, wave;
};

struct LeanChannel {
    uint16_t fnum;
    uint8_t block, feedback, additive;
};

struct LeanOpl {
    LeanSlot slot[18];
    LeanChannel channel[9];
    uint32_t timer;     // samples since the reset
    uint32_t eg_timer;  // the envelope's counter, one count every second sample
    uint32_t noise;     // 23-bit shift register
    uint8_t tremolo_pos, vibrato_pos;
    uint8_t deep_tremolo, deep_vibrato, rhythm, note_select;
    // Output at another rate: the last two chip samples and the position
    // between them, in 1/2^32 of a sample.
    int rate;
    uint64_t step_frac;
    uint64_t frac;
    int32_t before, after;
};

void lean_opl_reset(LeanOpl* chip, int rate);
void lean_opl_write(LeanOpl* chip, int reg, int value);
// Frames of stereo (both sides the same) at the chip's output rate.
void lean_opl_render(LeanOpl* chip, int16_t* stereo, int frames);
