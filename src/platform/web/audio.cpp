// The page's sound card: the shared driver stand-ins, heard through Web
// Audio (audio.js). Where the page has an AudioWorklet, a second copy of
// the stand-ins synthesises inside it (synth.cpp): these ones run with the
// synthesis off and keep the drivers' status and timing for the game,
// their frames counted by the output's clock, and hand every driver call
// over to that copy, stamped with their frame. Where the main thread
// renders (a script processor), each chunk the output asks for plays the
// part of the timer interrupt. A browser starts an audio context suspended
// until the first click or key on the page; until the output's clock runs
// the stand-ins run against the wall clock, silently, so a piece or an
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
// A still screen's sleep until the status can change: no longer than this
// by the output's clock, and against the wall clock short of the catch-up's
// limit, which would drop the time beyond it. No shorter than the floor,
// since the output's clock moves in steps of its buffer.
constexpr int64_t QUIET_MAX_US = 1000000;
constexpr int64_t QUIET_SILENT_MAX_US = CATCH_UP_MAX_US / 2;
constexpr int64_t QUIET_MIN_US = 10000;

int16_t block[BLOCK_FRAMES * 2];
bool audio_open = false;
bool rendering = false;  // the main thread renders the output's chunks
bool clocked = false;    // the output's clock counts the frames
int64_t silent_until_us = 0;
int64_t position = 0;  // frames the stand-ins have passed
int64_t origin = 0;    // position at the output clock's 0
bool nudged = false;   // a changed status not yet read has had its short sleep

void pass(int64_t frames) {
    while (frames > 0) {
        const int n = frames < BLOCK_FRAMES ? static_cast<int>(frames) : BLOCK_FRAMES;
        sound_skip(n);
        frames -= n;
        position += n;
    }
}

// The silent frames from where the last catch-up ended up to now.
void catch_up_silently() {
    const int64_t now = sdl_now_us();
    if (now - silent_until_us > CATCH_UP_MAX_US) silent_until_us = now - CATCH_UP_MAX_US;
    const int64_t frames = (now - silent_until_us) * SOUND_RATE / 1000000;
    silent_until_us += frames * 1000000 / SOUND_RATE;
    pass(frames);
}

// Brings the stand-ins to now: by the output's clock once it counts,
// against the wall clock before.
void keep_time() {
    if (!audio_open || rendering) return;
    const double clock = web_audio_clock();
    if (clock < 0) {
        catch_up_silently();
        return;
    }
    const int64_t at = static_cast<int64_t>(clock * SOUND_RATE);
    if (!clocked) {
        catch_up_silently();
        origin = position - at;
        clocked = true;
        web_audio_origin(origin);
    }
    pass(origin + at - position);
}

}  // namespace

// The script processor asks for frames only while its context runs: its
// first call ends the silent time, and from then on the output keeps the
// time.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* zeltox_audio_render(int frames) {
    if (!rendering) {
        catch_up_silently();
        sound_set_synthesis(true);
        rendering = true;
    }
    if (frames > BLOCK_FRAMES) frames = BLOCK_FRAMES;
    if (frames > 0) sound_render(block, frames);
    return block;
}

void web_audio_open(OplCore core) {
    sound_stand_in_reset();
    sound_set_opl_core(core);
    if (!web_audio_start(SOUND_RATE, core)) return;
    audio_open = true;
    sound_set_synthesis(false);
    sound_fm_install(FM_VECTOR);
    sound_voice_enable(true);
    silent_until_us = sdl_now_us();
}

void web_audio_tick() { keep_time(); }

int64_t web_audio_quiet_us(int64_t step_us) {
    if (!audio_open) return INT64_MAX;  // nothing resident: no status to change
    if (rendering) return step_us;      // the output's chunks run the drivers between the game's wakes
    // A change the game has yet to read: the poll that woke for it is not
    // always the one before the read, so the next sleep is a moment only,
    // once; a wait that never reads it steps on.
    if (sound_status_unread()) {
        if (nudged) return step_us;
        nudged = true;
        return 0;
    }
    nudged = false;
    const int64_t max_us = clocked ? QUIET_MAX_US : QUIET_SILENT_MAX_US;
    const uint64_t frames = sound_frames_before_status_change(static_cast<uint64_t>(max_us * SOUND_RATE / 1000000));
    if (frames == 0) return step_us;
    const int64_t us = static_cast<int64_t>(frames) * 1000000 / SOUND_RATE;
    return us > QUIET_MIN_US ? us : QUIET_MIN_US;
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
    keep_time();
    const DriverRegs in = *regs;
    const bool answers = driver_fm_interrupt(vector, regs);
    if (answers && audio_open && !rendering) web_audio_forward(false, in, sound_fm_call_data(in), position);
    journal_note_fm_interrupt(vector, in, *regs, answers);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    keep_time();
    const DriverRegs in = *regs;
    driver_voice_call(segment, regs);
    if (audio_open && !rendering && sound_voice_block_ours(segment))
        web_audio_forward(true, in, sound_voice_call_data(in), position);
    journal_note_voice_call(segment, in, *regs);
}
