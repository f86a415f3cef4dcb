// The page's sound worklet's own module (zeltox-synth.wasm): a second copy
// of the driver stand-ins, synthesising where the samples are played. The
// game's stand-ins keep the drivers' status and timing on the main thread
// and hand over each driver call with the bytes it copies out of the game's
// memory (put into this module's own memory at their address first), so
// this copy plays what that one would have played. Built with no runtime:
// the worklet instantiates it with a few stub imports.
#include <emscripten.h>

#include <cstdint>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"

namespace {

constexpr int OUT_FRAMES = 1024;  // the most frames one render asks for

uint8_t memory[DOS_MEMORY_SIZE];
uint8_t inbox[VOICE_DATA_LIMIT];  // the largest data a call copies
int16_t pcm[OUT_FRAMES * 2];
float out[2][OUT_FRAMES];
DriverRegs regs;

}  // namespace

// Only the stand-ins' copies out of the game's memory read it here.
uint8_t* dos_memory(uint16_t segment, uint16_t offset) {
    return &memory[((static_cast<uint32_t>(segment) << 4) + offset) & (DOS_MEMORY_SIZE - 1)];
}
uint32_t dos_get_vector(uint8_t) { return 0; }
void dos_set_vector(uint8_t, uint16_t, uint16_t) {}

// Both drivers ready to answer, the chip of core at the output's rate.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_synth_open(int core, int rate) {
    sound_stand_in_reset();
    sound_set_opl_core(core >= 0 && core < OPL_CORE_COUNT ? static_cast<OplCore>(core) : OPL_CORE_DEFAULT);
    sound_set_rate(rate);
    sound_voice_enable(true);
}

// A call's bytes and registers go here before the call is made.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* zeltox_synth_inbox() { return inbox; }
extern "C" EMSCRIPTEN_KEEPALIVE DriverRegs* zeltox_synth_regs() { return &regs; }

// Puts size bytes of the inbox into the memory from linear address at on,
// wrapping at 1 MiB as the game's memory does.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_synth_put(uint32_t at, uint32_t size) {
    if (size > VOICE_DATA_LIMIT) size = VOICE_DATA_LIMIT;
    for (uint32_t i = 0; i < size; ++i) memory[(at + i) & (DOS_MEMORY_SIZE - 1)] = inbox[i];
}

extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_synth_fm_call() { sound_fm_call(&regs); }
extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_synth_voice_call() { sound_voice_call(&regs); }

// The left and then the right channel of the last render, OUT_FRAMES floats
// each.
extern "C" EMSCRIPTEN_KEEPALIVE float* zeltox_synth_out() { return &out[0][0]; }

constexpr int RENDERED_SOUND = 1;   // a sample was not silence
constexpr int RENDERED_EFFECT = 2;  // an effect was being output

// Renders up to OUT_FRAMES frames; says what they held, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int zeltox_synth_render(int frames) {
    if (frames > OUT_FRAMES) frames = OUT_FRAMES;
    if (frames <= 0) return 0;
    const bool effect = sound_voice_busy();
    sound_render(pcm, frames);
    int any = 0;
    for (int i = 0; i < frames; ++i) {
        any |= pcm[2 * i] | pcm[2 * i + 1];
        out[0][i] = pcm[2 * i] / 32768.0f;
        out[1][i] = pcm[2 * i + 1] / 32768.0f;
    }
    return (any != 0 ? RENDERED_SOUND : 0) | (effect ? RENDERED_EFFECT : 0);
}

// Time before the output started: the calls made meanwhile take effect,
// nothing is synthesised.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_synth_skip(int frames) {
    if (frames > 0) sound_skip(frames);
}
