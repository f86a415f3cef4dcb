// zeltox-bench-sound: real-time factors of the sound drivers' stand-ins,
// played the way the game plays them on the headless machine: music by the
// FM driver (the CMF sequencer with the OPL2 synthesised, through the
// mixer) over the four forged pieces, a piece that ends started again; and
// effects by the voice driver (the Voice File decoder and resampler,
// through the mixer) over the three forged effects, each played to its end
// again and again. Each runs SECONDS of virtual time (default 60) with the
// mixed audio going to /dev/null, and once more with nothing synthesised to
// show the players' share. Prints lines "figure | value | detail".
//
//   zeltox-bench-sound [SECONDS]
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "forge.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "sound/music.h"
#include "sound/voice.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void fresh_machine(const std::string& dir, bool synthesised) {
    headless_reset();
    headless_set_dir(dir.c_str());
    headless_set_max_ms(UINT64_MAX / 2);
    if (synthesised) headless_set_audio_out("/dev/null");
    music = {0, 0, 0, 0, 1, 0};
    voice = {};
}

// Wall seconds for `seconds` of each piece.
double play_music(const std::string& dir, double seconds, bool synthesised) {
    fresh_machine(dir, synthesised);
    music_init();
    music.music_on = 1;
    const auto start = std::chrono::steady_clock::now();
    for (int piece = 1; piece <= 4; ++piece) {
        if (music_load(("ZELO" + std::to_string(piece) + ".MSD").c_str()) != 0) return -1;
        music_start();
        music.music_running = 1;
        const uint64_t end = headless_now_ms() + static_cast<uint64_t>(seconds * 1000);
        while (headless_now_ms() < end) {
            clock_delay_ms(50);
            music_keep_alive();
        }
        music_stop();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    headless_set_audio_out(nullptr);
    return music.fm_present == 1 ? wall : -1;
}

double play_effects(const std::string& dir, double seconds, bool synthesised) {
    fresh_machine(dir, synthesised);
    voice.effects_on = 1;
    voice_init();
    if (voice.voice_usable != 1) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (int effect = 1; effect <= 3; ++effect) {
        const uint64_t end = headless_now_ms() + static_cast<uint64_t>(seconds * 1000);
        while (headless_now_ms() < end) {
            const uint64_t before = headless_now_ms();
            play_effect(effect, true);  // to its end, the status polled as the game does
            if (headless_now_ms() == before) return -1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    headless_set_audio_out(nullptr);
    return wall;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    char pattern[] = "/tmp/zeltox-bench-sound-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const std::string dir = pattern;
    for (int piece = 1; piece <= 4; ++piece) put(dir + "/ZELO" + std::to_string(piece) + ".MSD", forge_music(piece));
    for (int effect = 1; effect <= 3; ++effect) put(dir + "/S" + std::to_string(effect) + ".VOC", forge_effect(effect));
    put(dir + "/SCT.DAT", forge_voice_driver());

    int status = 0;
    const double music_wall = play_music(dir, seconds, true), music_quiet = play_music(dir, seconds, false);
    if (music_wall > 0 && music_quiet > 0) {
        std::printf(
            "sequencer + OPL2 real-time factor | %.0f x | 4 pieces x %.0f s, mixed at 49716 Hz; the "
            "sequencer without the chip %.0f x\n",
            4 * seconds / music_wall, seconds, 4 * seconds / music_quiet);
    } else {
        std::fprintf(stderr, "zeltox-bench-sound: the music did not play\n");
        status = 1;
    }
    const double voice_wall = play_effects(dir, seconds, true), voice_quiet = play_effects(dir, seconds, false);
    if (voice_wall > 0 && voice_quiet > 0) {
        std::printf(
            "VOC mixer real-time factor | %.0f x | 3 effects played over and over for %.0f s each, mixed "
            "at 49716 Hz; without mixing %.0f x\n",
            3 * seconds / voice_wall, seconds, 3 * seconds / voice_quiet);
    } else {
        std::fprintf(stderr, "zeltox-bench-sound: the effects did not play\n");
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
