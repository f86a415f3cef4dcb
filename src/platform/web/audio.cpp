// The page's sound card: the shared driver stand-ins rendered into Web
// Audio (audio.js), whose output asks for each chunk and so plays the part
// of the timer interrupt. A browser starts an audio context suspended until
// the first click or key on the page; until then the stand-ins run against
// the clock with the synthesis off and the samples dropped, so a piece or an
// effect still ends on time. Without Web Audio nothing is resident, as
// without a card.
#include <emscripten.h>

#include "platform/audio/driver_calls.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/journal/journal.h"
#include "platform/sound_drivers.h"
#include "platform/web/web.h"
#include "platform/window/machine.h"

namespace {

constexpr uint8_t FM_VECTOR = 0x80;
constexpr int64_t WAIT_STATUS_US = 1000;  // per read of a busy voice status
constexpr int BLOCK_FRAMES = 4096;
constexpr int64_t CATCH_UP_MAX_US = 250000;  // after a long stall, skip rather than render it all

int16_t block[BLOCK_FRAMES * 2];
bool audio_open = false;
bool audible = false;
int64_t silent_until_us = 0;

// The silent frames from where the last catch-up ended up to now.
void catch_up_silently() {
    const int64_t now = sdl_now_us();
    if (now - silent_until_us > CATCH_UP_MAX_US) silent_until_us = now - CATCH_UP_MAX_US;
    int64_t frames = (now - silent_until_us) * SOUND_RATE / 1000000;
    silent_until_us += frames * 1000000 / SOUND_RATE;
    while (frames > 0) {
        const int n = frames < BLOCK_FRAMES ? static_cast<int>(frames) : BLOCK_FRAMES;
        sound_skip(n);
        frames -= n;
    }
}

}  // namespace

// The output asks for frames only while its context runs: its first call
// ends the silent time, and from then on the output keeps the time.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* zeltox_audio_render(int frames) {
    if (!audible) {
        catch_up_silently();
        sound_set_synthesis(true);
        audible = true;
    }
    if (frames > BLOCK_FRAMES) frames = BLOCK_FRAMES;
    if (frames > 0) sound_render(block, frames);
    return block;
}

void web_audio_open(OplCore core) {
    sound_stand_in_reset();
    sound_set_opl_core(core);
    if (EM_ASM_INT({ return Module.zeltoxAudioStart($0); }, SOUND_RATE) == 0) return;
    audio_open = true;
    sound_set_synthesis(false);
    sound_fm_install(FM_VECTOR);
    sound_voice_enable(true);
    silent_until_us = sdl_now_us();
}

void web_audio_tick() {
    if (audio_open && !audible) catch_up_silently();
}

// Here rather than with the rest of the memory: a read may be a read of a
// driver's status.
uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    bool waiting = false;
    const uint8_t value = driver_peek(segment, offset, &waiting);
    // The game waits for an effect's end by reading the status word in a
    // tight loop: give the page its turn meanwhile.
    if (waiting) sdl_wait(WAIT_STATUS_US);
    journal_note_peek(segment, offset, value, 0);
    return value;
}

// Journaled as the window journals them (?record).
void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    const bool answers = driver_fm_interrupt(vector, regs);
    journal_note_fm_interrupt(vector, in, *regs, answers);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    driver_voice_call(segment, regs);
    journal_note_voice_call(segment, in, *regs);
}
