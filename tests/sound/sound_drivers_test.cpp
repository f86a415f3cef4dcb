// The game's music and effects through the driver stand-ins of the
// headless machine: the protocols as the game calls them, and what the
// drivers answer, on the virtual clock.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/audio/voc_player.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "sound/music.h"
#include "sound/sound_memory.h"
#include "sound/voice.h"
#include "support/machine_fixture.h"
#include "support/sound_files.h"

namespace {

using sound_files::cmf;
using sound_files::one_note;

// Driver calls of the trace with their times: "120 fm 6".
std::vector<std::string> driver_calls() {
    std::vector<std::string> out;
    std::istringstream in(headless_trace());
    std::string line;
    while (std::getline(in, line))
        if (line.find(" fm ") != std::string::npos || line.find(" voice ") != std::string::npos) out.push_back(line);
    return out;
}

uint8_t fm_status() { return dos_peek(SOUND_DATA_SEGMENT, FM_STATUS_OFFSET); }

class MusicDriverTest : public MachineTest {
protected:
    // The driver found, music on, a piece loaded and started as the level
    // start does it.
    void start_piece(const Bytes& file) {
        write_file("P.MSD", file);
        music_init();
        ASSERT_EQ(music.fm_present, 1);
        music.music_on = 1;
        ASSERT_EQ(music_load("P.MSD"), 0);
        music_start();
        music.music_running = 1;
    }
};

TEST_F(MusicDriverTest, FoundOnItsVectorUpTo0xBFOnly) {
    struct Case {
        uint8_t vector;
        uint8_t present;
    } cases[] = {{0x80, 1}, {0xA3, 1}, {0xBF, 1}, {0xC0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vector);
        headless_reset();
        headless_set_fm_driver(true, c.vector);
        music = {0, 0, 0, 0, 1, 0};
        music_init();
        EXPECT_EQ(music.fm_present, c.present);
        EXPECT_EQ(music.fm_vector, c.present ? c.vector : 0);
        // Reset, then the status address: only where the driver was found.
        EXPECT_EQ(trace_count(" fm 8\n"), c.present);
        EXPECT_EQ(trace_count(" fm 1\n"), c.present);
    }
}

TEST_F(MusicDriverTest, TheResidentDriverLiesClearOfTheGamesMemory) {
    // The whole music buffer, the status bytes and every paragraph of the
    // pool written over: the driver is still there to be found.
    write_file("BIG.MSD", Bytes(MUSIC_BUFFER_SIZE, 0xFF));
    ASSERT_EQ(music_load("BIG.MSD"), 0);
    for (uint16_t i = 0; i < 4; ++i) *dos_memory(SOUND_DATA_SEGMENT, i) = 0xFF;
    uint16_t pool = 0;
    ASSERT_TRUE(dos_alloc(static_cast<uint16_t>(HEADLESS_DEFAULT_FREE_PARAGRAPHS), &pool));
    for (uint32_t p = 0; p < HEADLESS_DEFAULT_FREE_PARAGRAPHS; ++p)
        for (uint16_t b = 0; b < 16; ++b) *dos_memory(static_cast<uint16_t>(pool + p), b) = 0xFF;
    music_init();
    EXPECT_EQ(music.fm_present, 1);
    EXPECT_EQ(music.fm_vector, 0x80);
}

TEST_F(MusicDriverTest, APieceEndsAfterItsDurationAndTheKeepAliveRestartsIt) {
    // 100 ticks per second, one note of 50 ticks: half a second.
    start_piece(cmf(100, 1, one_note(50)));
    EXPECT_NE(fm_status(), 0) << "playing from the start";
    clock_delay_ms(495);
    EXPECT_NE(fm_status(), 0);
    music_keep_alive();
    EXPECT_EQ(trace_count(" fm 6\n"), 1) << "no restart while it plays";
    clock_delay_ms(10);
    EXPECT_EQ(fm_status(), 0) << "ended after 500 ms";
    music_keep_alive();
    EXPECT_EQ(trace_count(" fm 6\n"), 2) << "restarted by the keep-alive";
    EXPECT_NE(fm_status(), 0);
    // With music off the ended piece stays silent.
    clock_delay_ms(600);
    music.music_on = 0;
    music_keep_alive();
    EXPECT_EQ(trace_count(" fm 6\n"), 2);
}

TEST_F(MusicDriverTest, ARestartWhilePlayingStopsResetsAndWaits20Ms) {
    start_piece(cmf(100, 2, one_note(100)));
    clock_delay_ms(300);
    const size_t before = driver_calls().size();
    music_start();
    const std::vector<std::string> all = driver_calls();
    const std::vector<std::string> calls(all.begin() + static_cast<long>(before), all.end());
    const std::vector<std::string> expected = {"300 fm 7", "300 fm 8", "320 fm 5", "320 fm 4", "320 fm 2", "320 fm 6"};
    EXPECT_EQ(calls, expected);
    EXPECT_NE(fm_status(), 0);
    // The piece runs its whole second again from the restart.
    clock_delay_ms(990);
    EXPECT_NE(fm_status(), 0);
    clock_delay_ms(20);
    EXPECT_EQ(fm_status(), 0);
}

TEST_F(MusicDriverTest, InstrumentCountsAndBufferSizes) {
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
        bool instruments_handed;
        bool plays;
    } cases[] = {
        {"no instruments: the default one", cmf(100, 0, one_note(10)), true, false, true},
        {"128 instruments handed over", cmf(100, 128, one_note(10)), true, true, true},
        {"129 instruments: not started", cmf(100, 129, one_note(10)), true, false, false},
        {"a count beyond the instruments there are", cmf(100, 1, one_note(10), 128), true, true, true},
        {"20000 bytes", cmf(100, 0, one_note(10)), true, false, true},
        {"20001 bytes: not loaded", cmf(100, 0, one_note(10)), false, false, false},
    };
    // Padding after the end of track makes the two files of the size.
    cases[4].file.resize(20000, 0x55);
    cases[5].file.resize(20001, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_dir(dir_.c_str());
        music = {0, 0, 0, 0, 1, 0};
        write_file("P.MSD", c.file);
        music_init();
        music.music_on = 1;
        EXPECT_EQ(music_load("P.MSD"), c.loads ? 0 : 1);
        if (c.loads) music_start();
        EXPECT_EQ(trace_count(" fm 2\n"), c.instruments_handed ? 1 : 0);
        EXPECT_EQ(fm_status() != 0, c.plays);
        clock_delay_ms(150);
        EXPECT_EQ(fm_status(), 0) << "a tenth of a second of music, ended";
    }
}

TEST_F(MusicDriverTest, ClockStatusMarkersStopAndRelease) {
    // No ticks per second: the slowest clock, 18.2 ticks a second, so two
    // ticks take 110 ms. A marker shows in the status byte while it plays.
    start_piece(cmf(0, 0, {0x00, 0xB0, 0x66, 0x05, 0x00, 0x90, 60, 100, 0x02, 0xFF, 0x2F, 0x00}));
    EXPECT_NE(fm_status(), 0);
    clock_delay_ms(10);
    EXPECT_EQ(fm_status(), 5);
    clock_delay_ms(90);
    EXPECT_EQ(fm_status(), 5);
    clock_delay_ms(15);
    EXPECT_EQ(fm_status(), 0);
    // A stop while playing: stop and reset, the status 0 at once.
    start_piece(cmf(100, 0, one_note(100)));
    ASSERT_NE(fm_status(), 0);
    music_stop();
    EXPECT_EQ(fm_status(), 0);
    EXPECT_EQ(music.music_running, 0);
    const int stops = trace_count(" fm 7\n");
    music_stop();  // nothing plays: no driver call
    EXPECT_EQ(trace_count(" fm 7\n"), stops);
    // Withdrawn, the status byte is plain memory again.
    music_release();
    *dos_memory(SOUND_DATA_SEGMENT, FM_STATUS_OFFSET) = 0x42;
    EXPECT_EQ(fm_status(), 0x42);
}

TEST_F(MusicDriverTest, HostileMusicFilesLoopAsSilenceOrNoise) {
    // Each file loaded and started as a level start does, then three
    // seconds of click-wait polls with the keep-alive: no crash, no read
    // outside the buffers (the sanitizers watch), and the restarts paced
    // by the pieces' length, never one a poll.
    auto header_with = [](size_t at, unsigned value) {
        Bytes f = cmf(100, 0, one_note(10));
        f[at] = static_cast<uint8_t>(value);
        f[at + 1] = static_cast<uint8_t>(value >> 8);
        return f;
    };
    struct Case {
        const char* name;
        Bytes file;
        int most_starts;  // in three seconds
    } cases[] = {
        {"a header cut short", Bytes{'C', 'T', 'M', 'F', 1, 1, 40, 0, 50}, 160},
        {"music block beyond the buffer", header_with(8, 0xFFF0), 160},
        {"music block at the buffer's last byte", header_with(8, MUSIC_BUFFER_SIZE - 1), 160},
        {"instruments beyond the buffer", header_with(6, 0xFFF0), 31},
        {"zero ticks per second", header_with(12, 0), 6},
        {"nothing but unknown events", cmf(100, 0, Bytes(2000, 0xF8)), 160},
        {"a program with no instrument", cmf(100, 1, {0x00, 0xC0, 9, 0x00, 0x90, 60, 100, 0x0A, 0xFF, 0x2F, 0}), 31},
        {"random bytes", Bytes(5000, 0x00), 160},
    };
    for (size_t i = 0; i < cases[7].file.size(); ++i) cases[7].file[i] = static_cast<uint8_t>(i * 7919 >> 3);
    cases[7].file[36] = cases[7].file[37] = 0;  // an instrument count the game takes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_dir(dir_.c_str());
        music = {0, 0, 0, 0, 1, 0};
        start_piece(c.file);
        for (int ms = 0; ms < 3000; ++ms) {
            clock_delay_ms(1);
            music_keep_alive();
        }
        const int starts = trace_count(" fm 6\n");
        EXPECT_GE(starts, 1);
        EXPECT_LE(starts, c.most_starts);
    }
}

class VoiceDriverTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        write_file("SCT.DAT", sound_files::voice_driver());
        voice.effects_on = 1;
    }
};

TEST_F(VoiceDriverTest, OurDriverFileInitialisesOthersDoNot) {
    struct Case {
        const char* name;
        Bytes driver;
        bool voice_option;
        uint8_t usable;
    } cases[] = {
        {"the forge's driver file", sound_files::voice_driver(), true, 1},
        {"the same with the voice driver off", sound_files::voice_driver(), false, 0},
        {"another CT file", {0, 0, 0, 'C', 'T', 1, 2, 3}, true, 0},
        {"our mark with another layout", {'Z', 'X', ' ', 'C', 'T', 2, 0}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_dir(dir_.c_str());
        headless_set_voice_driver(c.voice_option);
        write_file("SCT.DAT", c.driver);
        voice = {};
        voice.effects_on = 1;
        voice_init();
        EXPECT_EQ(voice.voice_usable, c.usable);
        EXPECT_EQ(voice.voice_driver_loaded, c.usable);
        EXPECT_EQ(voice.voice_buffer_allocated, c.usable);
    }
}

TEST_F(VoiceDriverTest, TheMatchSoundWaitsForItsEndTheOthersDoNot) {
    // 2000 samples at 10000 Hz: 200 ms each.
    for (const char* name : {"S1.VOC", "S2.VOC", "S3.VOC"}) write_file(name, sound_files::voc_tone(2000));
    voice_init();
    ASSERT_EQ(voice.voice_usable, 1);
    play_effect(EFFECT_GAME_START, false);
    EXPECT_EQ(headless_now_ms(), 0u) << "returns at once";
    EXPECT_NE(dos_peek(SOUND_DATA_SEGMENT, VOICE_STATUS_OFFSET), 0);
    const uint64_t start = headless_now_ms();
    play_effect(EFFECT_MATCH, true);
    const uint64_t waited = headless_now_ms() - start;
    EXPECT_GE(waited, 200u);
    EXPECT_LE(waited, 202u);
    EXPECT_EQ(voice.voice_status, 0);
    // Played again and again, the file is read once.
    for (int i = 0; i < 3; ++i) play_effect(EFFECT_MATCH, true);
    EXPECT_EQ(trace_count("open S3.VOC"), 1);
    EXPECT_EQ(trace_count(" voice 6\n"), 5);
    EXPECT_EQ(headless_now_ms(), start + 4 * waited);
}

TEST_F(VoiceDriverTest, AMissingGameStartSoundSilencesEveryEffect) {
    write_file("S3.VOC", sound_files::voc_tone(2000));
    voice_init();
    play_effect(EFFECT_GAME_START, false);
    EXPECT_EQ(voice.voice_usable, 0);
    play_effect(EFFECT_MATCH, true);
    EXPECT_EQ(trace_count("S3.VOC"), 0);
    EXPECT_EQ(trace_count(" voice 6\n"), 0);
    EXPECT_EQ(headless_now_ms(), 0u);
}

TEST_F(VoiceDriverTest, EffectsUpTo65000BytesAndHostileData) {
    struct Case {
        const char* name;
        Bytes file;
        bool plays;
        uint64_t wait_ms;  // of a match-sound wait
    } cases[] = {
        // 65000 bytes: 26 of header, 6 of block header, 1 terminator.
        {"65000 bytes", sound_files::voc_tone(65000 - 33), true, 6497},
        {"65001 bytes: refused", sound_files::voc_tone(65001 - 33), false, 0},
        {"first block beyond the buffer", sound_files::voc_tone(100), true, 0},
        {"nothing but garbage after the header", sound_files::voc(Bytes(3000, 0x07)), true, 0},
        // The driver cannot know where the file ended: the block runs to the
        // end of the buffer it was handed, and no further.
        {"a block claiming 16 MB", sound_files::voc({1, 0xFF, 0xFF, 0xFF, 156, 0, 0x80, 0x80}), true, 6497},
    };
    cases[2].file[20] = 0xF0;  // offset 65520
    cases[2].file[21] = 0xFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_dir(dir_.c_str());
        write_file("SCT.DAT", sound_files::voice_driver());
        write_file("S3.VOC", c.file);
        voice = {};
        voice.effects_on = 1;
        voice_init();
        play_effect(EFFECT_MATCH, true);
        EXPECT_EQ(voice.voice_usable, c.plays ? 1 : 0);
        EXPECT_EQ(trace_count(" voice 6\n"), c.plays ? 1 : 0);
        EXPECT_NEAR(static_cast<double>(headless_now_ms()), static_cast<double>(c.wait_ms), 2.0);
    }
}

// Effects that would keep the match wait going for hours end at the cap:
// the wait lasts the longest any effect can sound, and no longer. (The
// time limit ends a wait that would not.)
TEST_F(VoiceDriverTest, TheMatchWaitEndsAtTheLongestAnEffectCanSound) {
    const uint64_t cap_ms = VOC_MAX_SECONDS * 1000;
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"65 kB: 9,280 long silences repeated", sound_files::voc_endless_silence()},
        {"727 bytes: 100 long silences", sound_files::voc_hundred_silences()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_dir(dir_.c_str());
        headless_set_max_ms(cap_ms + 60000);
        write_file("SCT.DAT", sound_files::voice_driver());
        write_file("S3.VOC", c.file);
        voice = {};
        voice.effects_on = 1;
        voice_init();
        ASSERT_EQ(voice.voice_usable, 1);
        play_effect(EFFECT_MATCH, true);
        EXPECT_EQ(voice.voice_status, 0);
        EXPECT_GE(headless_now_ms(), cap_ms);
        EXPECT_LE(headless_now_ms(), cap_ms + 10);
    }
}

}  // namespace
