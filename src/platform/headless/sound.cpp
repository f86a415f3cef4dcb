// Sound drivers of the headless machine: the shared stand-ins, run against
// the virtual clock. Before every driver call and status read the audio is
// rendered up to the virtual now, so a piece or an effect ends after its
// virtual duration; with --audio-out the rendered samples go to a WAV file.
#include <cstdio>
#include <cstring>

#include "platform/audio/sound_stand_in.h"
#include "platform/headless/headless.h"
#include "platform/headless/machine.h"
#include "platform/journal/journal.h"
#include "platform/sound_drivers.h"

namespace {

constexpr uint16_t VOICE_INIT = 3;
constexpr int BLOCK_FRAMES = 1024;
constexpr uint32_t WAV_HEADER_BYTES = 44;
constexpr uint32_t BYTES_PER_FRAME = 4;
constexpr uint64_t WAV_DATA_MAX = 0xFFFFFFFFu - WAV_HEADER_BYTES;

struct HeadlessSound {
    uint64_t rendered;  // frames since virtual time 0
    FILE* out;
    uint64_t written;  // bytes of samples in the file
};

HeadlessSound sound = {0, nullptr, 0};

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
        if (sound.out == nullptr) {
            // Nobody hears it: the drivers keep their timing, nothing is synthesised.
            sound_skip(n);
            continue;
        }
        sound_render(block, n);
        uint8_t bytes[BLOCK_FRAMES * BYTES_PER_FRAME];
        for (int i = 0; i < 2 * n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(block[i]));
        std::fwrite(bytes, BYTES_PER_FRAME, static_cast<size_t>(n), sound.out);
        sound.written += static_cast<uint64_t>(n) * BYTES_PER_FRAME;
    }
}

void close_audio_out() {
    if (sound.out == nullptr) return;
    uint8_t header[WAV_HEADER_BYTES];
    wav_header(header, static_cast<uint32_t>(sound.written < WAV_DATA_MAX ? sound.written : WAV_DATA_MAX));
    std::fseek(sound.out, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, sound.out);
    std::fclose(sound.out);
    sound.out = nullptr;
}

}  // namespace

void headless_sound_reset() {
    if (sound.out != nullptr) std::fclose(sound.out);
    sound = {0, nullptr, 0};
    sound_stand_in_reset();
    sound_set_synthesis(false);
    HeadlessMachine& m = machine();
    if (m.fm_driver_on) sound_fm_install(m.fm_vector);
    sound_voice_enable(m.voice_driver_on);
}

void headless_sound_finish() {
    catch_up();
    close_audio_out();
}

bool headless_sound_peek(uint16_t segment, uint16_t offset, uint8_t* value) {
    catch_up();
    const SoundStatus which = sound_status_read(segment, offset, value);
    // A read of the status word while an effect plays is a wait for its
    // end: let virtual time pass, as a polling read does.
    if (which == SOUND_STATUS_VOICE && sound_voice_busy()) machine_advance(1);
    return which != SOUND_STATUS_NONE;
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
    if (sound.out != nullptr) std::fclose(sound.out);
    sound.out = nullptr;
    if (path == nullptr || *path == '\0') {
        sound_set_synthesis(false);
        return true;
    }
    sound.out = std::fopen(path, "wb");
    if (sound.out == nullptr) return false;
    uint8_t header[WAV_HEADER_BYTES];
    wav_header(header, 0);
    std::fwrite(header, 1, sizeof header, sound.out);
    sound.written = 0;
    sound_set_synthesis(true);
    return true;
}

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs == nullptr) return;
    if (journal_replaying()) {
        // The drivers do not run on replay: their answers are the journal's.
        const uint16_t bx = regs->bx;
        if (journal_take_fm_interrupt(vector, regs)) machine_trace("fm " + std::to_string(bx));
        return;
    }
    const DriverRegs in = *regs;
    // Nothing resident on that vector: registers stay as they were.
    const bool answers = sound_fm_answers(vector);
    if (answers) {
        catch_up();
        machine_trace("fm " + std::to_string(regs->bx));
        sound_fm_call(regs);
    }
    journal_note_fm_interrupt(vector, in, *regs, answers);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (!regs) return;
    catch_up();
    machine_trace("voice " + std::to_string(regs->bx));
    if (journal_replaying()) {
        journal_take_voice_call(segment, regs);
        return;
    }
    const DriverRegs in = *regs;
    if (sound_voice_block_ours(segment)) {
        sound_voice_call(regs);
    } else if (regs->bx == VOICE_INIT) {
        regs->ax = 1;  // not a driver this machine knows
    }
    journal_note_voice_call(segment, in, *regs);
}
