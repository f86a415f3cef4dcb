// What the sound costs: the real-time factor of the FM driver stand-in
// (sequencer, OPL2 emulation and mixer) on each forged music piece, and of
// the voice path (Voice File decoding, resampling and mixer) on each
// forged effect, rendered on one core in the audio thread's block size.
//
//   zeltox-bench-sound [SECONDS]   seconds of audio per piece (default 60)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "forge.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"

namespace {

constexpr uint16_t STATUS_SEGMENT = 0x0400;
constexpr uint16_t MUSIC_SEGMENT = 0x0500;
constexpr uint16_t VOICE_SEGMENT = 0x2000;
constexpr int BLOCK = 1024;

void put(uint16_t segment, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) *dos_memory(segment, static_cast<uint16_t>(i)) = bytes[i];
}

unsigned le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

uint16_t status_word(uint16_t offset, int bytes) {
    uint8_t lo = 0, hi = 0;
    sound_status_read(STATUS_SEGMENT, offset, &lo);
    if (bytes == 2) sound_status_read(STATUS_SEGMENT, static_cast<uint16_t>(offset + 1), &hi);
    return static_cast<uint16_t>(lo | hi << 8);
}

void start_piece(const Bytes& file) {
    DriverRegs r{};
    r.bx = 4;
    r.ax = static_cast<uint16_t>(1193180 / (le16(file, 12) ? le16(file, 12) : 1));
    sound_fm_call(&r);
    r = {static_cast<uint16_t>(le16(file, 6)), 2, static_cast<uint16_t>(le16(file, 36)), MUSIC_SEGMENT, 0, 0};
    sound_fm_call(&r);
    r = {static_cast<uint16_t>(le16(file, 8)), 6, 0, MUSIC_SEGMENT, 0, 0};
    sound_fm_call(&r);
}

void start_effect(const Bytes& file) {
    DriverRegs r{0, 6, 0, 0, static_cast<uint16_t>(le16(file, 20)), VOICE_SEGMENT};
    sound_voice_call(&r);
}

// Renders seconds of audio, restarting the sound whenever it ends, as the
// game's keep-alive does; returns the real-time factor.
template <typename Restart>
double measure(double seconds, uint16_t status_offset, int status_bytes, Restart restart) {
    static int16_t block[2 * BLOCK];
    const long frames = static_cast<long>(seconds * SOUND_RATE);
    const auto start = std::chrono::steady_clock::now();
    for (long done = 0; done < frames; done += BLOCK) {
        if (status_word(status_offset, status_bytes) == 0) restart();
        sound_render(block, BLOCK);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / took;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: zeltox-bench-sound [SECONDS]\n");
        return 1;
    }
    headless_reset();
    headless_set_voice_driver(true);
    sound_set_synthesis(true);
    DriverRegs r{0, 1, 0, STATUS_SEGMENT, 0, 0};  // FM status byte at 0400:0000
    sound_fm_call(&r);
    r = {0, 3, 0, 0, 0, 0};
    sound_voice_call(&r);
    r = {0, 5, 0, 0, 2, STATUS_SEGMENT};  // voice status word at 0400:0002
    sound_voice_call(&r);

    std::printf("%-28s %10s\n", "what (one core)", "x realtime");
    double slowest = 1e9;
    // Every core on every piece; the default first.
    for (int c = 0; c < OPL_CORE_COUNT; ++c) {
        const OplCore core = static_cast<OplCore>((OPL_CORE_DEFAULT + c) % OPL_CORE_COUNT);
        sound_set_opl_core(core);
        for (int piece = 1; piece <= 4; ++piece) {
            const Bytes file = forge_music(piece);
            put(MUSIC_SEGMENT, file);
            const double factor = measure(seconds, 0, 1, [&] { start_piece(file); });
            if (core == OPL_CORE_DEFAULT) slowest = factor < slowest ? factor : slowest;
            std::printf("music ZELO%d.MSD, %-5s OPL2   %10.1f\n", piece, OPL_CORE_NAMES[core], factor);
            r = {0, 7, 0, 0, 0, 0};
            sound_fm_call(&r);
            r = {0, 8, 0, 0, 0, 0};
            sound_fm_call(&r);
            std::vector<int16_t> drain(2 * SOUND_RATE * 2);
            sound_render(drain.data(), 2 * SOUND_RATE);  // let the chip fall idle
        }
    }
    for (int effect = 1; effect <= 3; ++effect) {
        const Bytes file = forge_effect(effect);
        put(VOICE_SEGMENT, file);
        const double factor = measure(seconds, 2, 2, [&] { start_effect(file); });
        std::printf("effect S%d.VOC, voice path    %10.1f\n", effect, factor);
    }
    std::printf("music costs %.2f%% of a core at the slowest piece (%s)\n", 100.0 / slowest,
                OPL_CORE_NAMES[OPL_CORE_DEFAULT]);
    return 0;
}
