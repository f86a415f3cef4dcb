// The page's sound card: the shared driver stand-ins rendered into Web
// Audio by a script processor, which plays the part of the timer interrupt.
// A browser starts an audio context suspended until the first click or key
// on the page; until then the stand-ins run against the clock with the
// synthesis off and the samples dropped, so a piece or an effect still ends
// on time. Without Web Audio nothing is resident, as without a card.
#include <emscripten.h>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/sdl/machine.h"
#include "platform/sound_drivers.h"
#include "platform/web/web.h"

namespace {

constexpr uint8_t FM_VECTOR = 0x80;
constexpr int64_t WAIT_STATUS_US = 1000;  // per read of a busy voice status
constexpr int BLOCK_FRAMES = 4096;
constexpr int64_t CATCH_UP_MAX_US = 250000;  // after a long stall, skip rather than render it all

int16_t block[BLOCK_FRAMES * 2];
bool audio_open = false;
bool audible = false;
int64_t silent_until_us = 0;

// A context at the stand-ins' own rate; its processor asks the wasm for
// each buffer. Resumed by the first press of a button or a key.
EM_JS(int, start_web_audio, (int rate), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var ctx;
    try {
        ctx = new Context({sampleRate : rate});
    } catch (e) {
        return 0;
    }
    var node = ctx.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(ev) {
        var n = ev.outputBuffer.length;
        var at = Module._zeltox_audio_render(n) >> 1;
        var left = ev.outputBuffer.getChannelData(0), right = ev.outputBuffer.getChannelData(1);
        for (var i = 0; i < n; i++) {
            left[i] = HEAP16[at + 2 * i] / 32768;
            right[i] = HEAP16[at + 2 * i + 1] / 32768;
        }
    };
    node.connect(ctx.destination);
    Module.zeltoxAudio = ctx;
    var resume = function() {
        if (ctx.state != 'running') ctx.resume();
    };
    window.addEventListener('mousedown', resume, true);
    window.addEventListener('keydown', resume, true);
    return 1;
});

EM_JS(int, web_audio_running, (), { return Module.zeltoxAudio && Module.zeltoxAudio.state == 'running' ? 1 : 0; });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int16_t* zeltox_audio_render(int frames) {
    if (frames > BLOCK_FRAMES) frames = BLOCK_FRAMES;
    if (frames > 0) sound_render(block, frames);
    return block;
}

void web_audio_open() {
    sound_stand_in_reset();
    if (start_web_audio(SOUND_RATE) == 0) return;
    audio_open = true;
    sound_set_synthesis(false);
    sound_fm_install(FM_VECTOR);
    sound_voice_enable(true);
    silent_until_us = sdl_now_us();
}

void web_audio_tick() {
    if (!audio_open) return;
    const int64_t now = sdl_now_us();
    if (audible || web_audio_running()) {
        if (!audible) sound_set_synthesis(true);
        audible = true;
        return;
    }
    if (now - silent_until_us > CATCH_UP_MAX_US) silent_until_us = now - CATCH_UP_MAX_US;
    int64_t frames = (now - silent_until_us) * SOUND_RATE / 1000000;
    silent_until_us += frames * 1000000 / SOUND_RATE;
    while (frames > 0) {
        const int n = frames < BLOCK_FRAMES ? static_cast<int>(frames) : BLOCK_FRAMES;
        sound_render(block, n);
        frames -= n;
    }
}

// Here rather than with the rest of the memory: a read may be a read of a
// driver's status.
uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    uint8_t status = 0;
    const SoundStatus which = sound_status_read(segment, offset, &status);
    if (which == SOUND_STATUS_NONE) return *dos_memory(segment, offset);
    // The game waits for an effect's end by reading the status word in a
    // tight loop: give the page its turn meanwhile.
    if (which == SOUND_STATUS_VOICE && sound_voice_busy()) sdl_wait(WAIT_STATUS_US);
    return status;
}

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs != nullptr && sound_fm_answers(vector)) sound_fm_call(regs);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    if (sound_voice_block_ours(segment))
        sound_voice_call(regs);
    else
        regs->ax = 1;
}
