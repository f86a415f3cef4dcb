// zeltox-bench-sound: real-time factors of the sound stand-ins' two
// players on the forge's own files: the CMF sequencer driving the emulated
// OPL2 (AdPlug's Nuked OPL, as the mixer uses it) over the four music
// pieces, and the Voice File decoder with its resampler over the three
// effects, each looped to SECONDS of audio (default 60). Prints lines
// "figure | value | detail".
//
//   zeltox-bench-sound [SECONDS]
#include <adplug/nemuopl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "forge.h"
#include "platform/audio/cmf_sequencer.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/audio/voc_player.h"

namespace {

constexpr int CHUNK = 1024;

uint16_t word_at(const Bytes& b, size_t at) { return at + 1 < b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0; }

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every piece in turn for `audio` seconds each; with_chip false runs the
// sequencer alone, to tell its share from the chip's.
double music_factor(double audio, bool with_chip, uint64_t* frames_out) {
    static CmfSequencer seq;
    CNemuopl opl(SOUND_RATE);
    static int16_t buf[CHUNK * 2];
    uint64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int piece = 1; piece <= 4; ++piece) {
        const Bytes cmf = forge_music(piece);
        const uint16_t instruments_at = word_at(cmf, 6), music_at = word_at(cmf, 8), ticks = word_at(cmf, 12);
        const uint16_t count = word_at(cmf, 36);
        seq = CmfSequencer{};
        cmf_reset(&seq, &opl);
        if (instruments_at + size_t{count} * CMF_INSTRUMENT_BYTES <= cmf.size())
            cmf_set_instruments(&seq, cmf.data() + instruments_at, count);
        cmf_set_clock(&seq, ticks ? static_cast<uint16_t>(PIT_HZ / ticks) : 0);
        const uint32_t size = music_at < cmf.size() ? static_cast<uint32_t>(cmf.size() - music_at) : 0;
        cmf_play(&seq, &opl, cmf.data() + music_at, size);
        const uint64_t target = static_cast<uint64_t>(audio * SOUND_RATE);
        for (uint64_t done = 0; done < target;) {
            uint32_t n = cmf_samples_to_tick(&seq);
            if (n > CHUNK) n = CHUNK;
            if (n > target - done) n = static_cast<uint32_t>(target - done);
            if (with_chip) opl.update(buf, static_cast<int>(n));
            cmf_advance(&seq, &opl, n);
            done += n;
            if (!seq.playing) cmf_play(&seq, &opl, cmf.data() + music_at, size);  // loop as the game does
        }
        frames += target;
    }
    *frames_out = frames;
    return static_cast<double>(frames) / SOUND_RATE / seconds_since(start);
}

double voice_factor(double audio, uint64_t* frames_out) {
    static VocPlayer player;
    static int32_t out[CHUNK * 2];
    uint64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int effect = 1; effect <= 3; ++effect) {
        const Bytes voc = forge_effect(effect);
        const uint64_t target = static_cast<uint64_t>(audio * SOUND_RATE);
        uint64_t done = 0;
        while (done < target) {
            voc_start(&player, voc.data(), static_cast<uint32_t>(voc.size()), word_at(voc, 20));
            int got = CHUNK;
            while (got == CHUNK && done < target) {
                got = voc_render(&player, out, CHUNK);
                done += static_cast<uint64_t>(got);
            }
            if (done == 0) break;  // an effect with no sound would loop for ever
        }
        frames += done;
    }
    *frames_out = frames;
    return static_cast<double>(frames) / SOUND_RATE / seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const double audio = argc > 1 ? std::atof(argv[1]) : 60.0;
    uint64_t frames = 0;
    const double both = music_factor(audio, true, &frames);
    const double alone = music_factor(audio, false, &frames);
    std::printf("sequencer + OPL2 real-time factor | %.0f x | 4 pieces x %.0f s at %d Hz; the sequencer alone %.0f x\n",
                both, audio, SOUND_RATE, alone);
    const double voice = voice_factor(audio, &frames);
    std::printf("VOC decoder real-time factor | %.0f x | 3 effects looped to %.0f s each, resampled to %d Hz\n", voice,
                audio, SOUND_RATE);
    return 0;
}
