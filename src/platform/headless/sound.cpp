// Sound drivers of the headless machine: the shared stand-ins, run against
// the virtual clock. Before every driver call and status read the audio is
// rendered up to the virtual now, so a piece or an effect ends after its
// virtual duration; with --audio-out the rendered samples go to a WAV file.
#include <cstdio>
#include <cstring>

#include "platform/audio/driver_calls.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/common/atomic_write.h"
#include "platform/headless/headless.h"
#include "platform/headless/machine.h"
#include "platform/journal/journal.h"
#include "platform/sound_drivers.h"

namespace {

constexpr int BLOCK_FRAMES = 1024;
constexpr uint32_t WAV_HEADER_BYTES = 44;
constexpr uint32_t BYTES_PER_FRAME = 4;
constexpr uint64_t WAV_DATA_MAX = 0xFFFFFFFFu - WAV_HEADER_BYTES;

struct HeadlessSound {
    uint64_t rendered;  // frames since virtual time 0
    OutputStream out;  // --audio-out, put in place whole at the end
    uint64_t written;  // bytes of samples in the file
};

HeadlessSound sound = {0, {}, 0};

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void wav_header(uint8_t* h, uint32_t data_bytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // stereo
    put32(h + 24, SOUND_RATE);
    put32(h + 28, SOUND_RATE * BYTES_PER_FRAME);
    put16(h + 32, BYTES_PER_FRAME);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
}

// Renders the audio up to the virtual now.
void catch_up() {
    const uint64_t target = machine().now_ms * SOUND_RATE / 1000;
    static int16_t block[BLOCK_FRAMES * 2];
    while (sound.rendered < target) {
        const uint64_t left = target - sound.rendered;
        const int n = left < BLOCK_FRAMES ? static_cast<int>(left) : BLOCK_FRAMES;
        sound.rendered += static_cast<uint64_t>(n);
        if (sound.out.file == nullptr) {
            // Nobody hears it: the drivers keep their timing, nothing is synthesised.
            sound_skip(n);
            continue;
        }
        sound_render(block, n);
        uint8_t bytes[BLOCK_FRAMES * BYTES_PER_FRAME];
        for (int i = 0; i < 2 * n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(block[i]));
        std::fwrite(bytes, BYTES_PER_FRAME, static_cast<size_t>(n), sound.out.file);
        sound.written += static_cast<uint64_t>(n) * BYTES_PER_FRAME;
    }
}

void close_audio_out() {
    if (sound.out.file == nullptr) return;
    uint8_t header[WAV_HEADER_BYTES];
    wav_header(header, static_cast<uint32_t>(sound.written < WAV_DATA_MAX ? sound.written : WAV_DATA_MAX));
    std::fseek(sound.out.file, 0, SEEK_SET);
    const bool ok = std::fwrite(header, 1, sizeof header, sound.out.file) == sizeof header;
    if (!output_stream_close(&sound.out) || !ok)
        std::fprintf(stderr, "zeltox-headless: cannot write %s\n", sound.out.path.c_str());
}

}  // namespace

void headless_sound_reset() {
    output_stream_discard(&sound.out);
    sound = {0, {}, 0};
    sound_stand_in_reset();
    sound_set_synthesis(false);
    HeadlessMachine& m = machine();
    if (m.fm_driver_on) sound_fm_install(m.fm_vector);
    sound_voice_enable(m.voice_driver_on);
}

void headless_sound_replay_peek() {
    if (sound.out.file != nullptr) catch_up();
}

void headless_sound_finish() {
    catch_up();
    close_audio_out();
}

uint8_t headless_sound_peek(uint16_t segment, uint16_t offset) {
    catch_up();
    bool waiting = false;
    const uint8_t value = driver_peek(segment, offset, &waiting);
    // A read of the status word while an effect plays is a wait for its
    // end: let virtual time pass, as a polling read does.
    if (waiting) machine_advance(1);
    return value;
}

void headless_set_fm_driver(bool on, uint8_t vector) {
    HeadlessMachine& m = machine();
    m.fm_driver_on = on;
    m.fm_vector = vector;
    sound_fm_remove();
    if (on) sound_fm_install(vector);
}

bool headless_fm_driver_on() { return machine().fm_driver_on; }

uint8_t headless_fm_vector() { return machine().fm_vector; }

void headless_set_voice_driver(bool on) {
    machine().voice_driver_on = on;
    sound_voice_enable(on);
}

bool headless_set_audio_out(const char* path) {
    output_stream_discard(&sound.out);
    if (path == nullptr || *path == '\0') {
        sound_set_synthesis(false);
        return true;
    }
    if (!output_stream_open(&sound.out, path, nullptr)) return false;
    uint8_t header[WAV_HEADER_BYTES];
    wav_header(header, 0);
    std::fwrite(header, 1, sizeof header, sound.out.file);
    sound.written = 0;
    sound_set_synthesis(true);
    return true;
}

bool headless_set_opl(const char* name) {
    OplCore core = OPL_CORE_DEFAULT;
    if (name == nullptr || !opl_core_from_name(name, &core)) return false;
    sound_set_opl_core(core);
    return true;
}

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs == nullptr) return;
    if (journal_replaying()) {
        // The answers are the journal's. With an audio-out file the driver
        // also takes the call, where the recording's did and at the same
        // virtual time, so it sounds as it did then.
        DriverRegs in = *regs;
        if (!journal_take_fm_interrupt(vector, regs)) return;
        if (sound.out.file != nullptr) catch_up();
        machine_trace("fm " + std::to_string(in.bx));
        if (sound.out.file != nullptr) sound_fm_call(&in);
        return;
    }
    const DriverRegs in = *regs;
    // Rendered up to now before the driver takes the call; nothing
    // resident on that vector leaves the registers as they were.
    if (sound_fm_answers(vector)) catch_up();
    const bool answers = driver_fm_interrupt(vector, regs);
    if (answers) machine_trace("fm " + std::to_string(in.bx));
    journal_note_fm_interrupt(vector, in, *regs, answers);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (!regs) return;
    catch_up();
    machine_trace("voice " + std::to_string(regs->bx));
    if (journal_replaying()) {
        DriverRegs in = *regs;
        journal_take_voice_call(segment, regs);
        if (sound.out.file == nullptr || !sound_voice_block_ours(segment)) return;
        // It initialises where the recording's did, whatever this run's
        // --voice-driver says.
        if (in.bx == VD_INIT) sound_voice_enable(regs->ax == 0);
        sound_voice_call(&in);
        return;
    }
    const DriverRegs in = *regs;
    driver_voice_call(segment, regs);
    journal_note_voice_call(segment, in, *regs);
}
