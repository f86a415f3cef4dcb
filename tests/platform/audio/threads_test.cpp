// The stand-ins with the audio on a thread of its own, as in the window:
// the game thread calls the drivers and reads their status while the audio
// thread renders. Run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "support/sound_files.h"

namespace {

constexpr uint16_t STATUS_SEGMENT = 0x0400;
constexpr uint16_t MUSIC_SEGMENT = 0x0500;
constexpr uint16_t VOICE_SEGMENT = 0x2000;

void put(uint16_t segment, const sound_files::Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) *dos_memory(segment, static_cast<uint16_t>(i)) = bytes[i];
}

DriverRegs call(uint16_t bx, uint16_t ax = 0, uint16_t cx = 0, uint16_t dx = 0) { return {ax, bx, cx, dx, 0, 0}; }

uint8_t fm_status() {
    uint8_t v = 0;
    sound_status_read(STATUS_SEGMENT, 0, &v);
    return v;
}

uint16_t voice_status() {
    uint8_t lo = 0, hi = 0;
    sound_status_read(STATUS_SEGMENT, 2, &lo);
    sound_status_read(STATUS_SEGMENT, 3, &hi);
    return static_cast<uint16_t>(lo | hi << 8);
}

// Waits (for real) until pred holds, at most two seconds.
template <typename Pred>
bool eventually(Pred pred) {
    for (int i = 0; i < 2000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

TEST(SoundThreads, CommandsAndStatusCrossBetweenTheGameAndTheAudioThread) {
    headless_reset();  // the stand-ins reset, before any audio thread runs
    sound_set_synthesis(true);
    std::atomic<bool> stop{false};
    std::atomic<long> loud_frames{0};
    std::thread audio([&] {
        int16_t buffer[2 * 1024];
        while (!stop.load()) {
            sound_render(buffer, 1024);
            long loud = 0;
            for (int16_t s : buffer) loud += s != 0;
            loud_frames += loud;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    // 1000 ticks a second: a piece of 30 ms, played over and over.
    const sound_files::Bytes piece = sound_files::cmf(1000, 1, sound_files::one_note(30));
    put(MUSIC_SEGMENT, piece);
    DriverRegs r = call(1, 0, 0, STATUS_SEGMENT);  // the status address
    sound_fm_call(&r);
    r = call(8);
    sound_fm_call(&r);
    EXPECT_EQ(r.ax, 0);
    r = call(3);  // the voice driver initialises
    sound_voice_enable(true);
    sound_voice_call(&r);
    EXPECT_EQ(r.ax, 0);
    r = {0, 5, 0, 0, 2, STATUS_SEGMENT};
    sound_voice_call(&r);
    put(VOICE_SEGMENT, sound_files::voc_tone(300));  // 30 ms

    for (int round = 0; round < 40; ++round) {
        r = call(4, static_cast<uint16_t>(1193180 / 1000));
        sound_fm_call(&r);
        r = call(2, 40, 1, MUSIC_SEGMENT);
        sound_fm_call(&r);
        r = call(6, 56, 0, MUSIC_SEGMENT);
        sound_fm_call(&r);
        EXPECT_NE(fm_status(), 0) << "playing from the call on";
        r = {0, 6, 0, 0, 26, VOICE_SEGMENT};
        sound_voice_call(&r);
        EXPECT_NE(voice_status(), 0);
        sound_set_music_volume(round * 3);
        sound_set_effects_volume(100 - round);
        if (round % 2 == 0) {
            // Left to end by themselves, reported by the audio thread.
            EXPECT_TRUE(eventually([] { return fm_status() == 0; })) << round;
            EXPECT_TRUE(eventually([] { return voice_status() == 0; })) << round;
        } else {
            r = call(7);
            sound_fm_call(&r);
            r = call(8);
            sound_fm_call(&r);
            r = call(8);
            sound_voice_call(&r);
            EXPECT_EQ(fm_status(), 0);
            EXPECT_EQ(voice_status(), 0);
        }
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(loud_frames.load(), 0) << "the audio thread rendered music and effects";
    headless_reset();
}

}  // namespace
