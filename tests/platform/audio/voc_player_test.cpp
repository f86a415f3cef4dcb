// The voice driver stand-in's decoder: Voice Files written by sox, and
// hand-made blocks of every type, short and hostile ones among them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/voc_player.h"
#include "support/sound_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every frame the player gives, left and right; stops at a generous limit
// so a player that never ends fails instead of hanging.
std::vector<int32_t> play_all(const Bytes& data, uint32_t first) {
    static VocPlayer player;
    voc_start(&player, data.data(), static_cast<uint32_t>(data.size()), first);
    std::vector<int32_t> out;
    int32_t chunk[2 * 512];
    for (int guard = 0; guard < 4000 && !voc_done(&player); ++guard) {
        const int n = voc_render(&player, chunk, 512);
        out.insert(out.end(), chunk, chunk + 2 * n);
    }
    EXPECT_TRUE(voc_done(&player)) << "the effect never ended";
    return out;
}

size_t frames(const std::vector<int32_t>& s) { return s.size() / 2; }

// Rising zero crossings of one channel per second of output.
double pitch(const std::vector<int32_t>& s, int channel) {
    int crossings = 0;
    for (size_t i = 1; i < frames(s); ++i)
        if (s[2 * (i - 1) + channel] < 0 && s[2 * i + channel] >= 0) ++crossings;
    return crossings * static_cast<double>(SOUND_RATE) / static_cast<double>(frames(s));
}

int32_t peak(const std::vector<int32_t>& s, int channel) {
    int32_t p = 0;
    for (size_t i = 0; i < frames(s); ++i) p = std::max(p, std::abs(s[2 * i + channel]));
    return p;
}

// Output frames for n source frames at rate: each source frame, plus the
// glide from the last one to silence.
double expected_frames(double n, double rate) { return (n + 1) * SOUND_RATE / rate; }

bool sox_present() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// A Voice File written by sox: format options, then the signal.
Bytes sox_voc(const std::string& format, const std::string& signal, const std::string& name) {
    const std::string path = testing::TempDir() + "zeltox_voc_" + std::to_string(getpid()) + "_" + name + ".voc";
    const std::string command = "sox -n " + format + " " + path + " synth " + signal + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return b;
}

uint32_t first_block(const Bytes& file) { return file[20] | (file[21] << 8); }

TEST(VocPlayer, PlaysFilesWrittenBySox) {
    if (!sox_present()) GTEST_SKIP() << "sox not installed";
    struct Case {
        const char* name;
        const char* format;
        const char* signal;
        double seconds, rate;
        double left_hz, right_hz;
        int32_t level;       // peak of a 0.5 amplitude sine, 16-bit range
        uint8_t first_type;  // the block sox writes first
    } cases[] = {
        {"8-bit mono: a sound block", "-r 10000 -b 8 -c 1 -e unsigned-integer", "0.2 sine 440 vol 0.5", 0.2, 10000, 440,
         440, 16384, 1},
        {"8-bit stereo: an extended block first", "-r 20000 -b 8 -c 2 -e unsigned-integer",
         "0.2 sine 440 sine 660 vol 0.5", 0.2, 20000, 440, 660, 16384, 8},
        {"16-bit stereo: a new-format block", "-r 22050 -b 16 -c 2 -e signed-integer", "0.3 sine 440 sine 660 vol 0.5",
         0.3, 22050, 440, 660, 16384, 9},
        {"16-bit mono at 44100", "-r 44100 -b 16 -c 1 -e signed-integer", "0.25 sine 1000 vol 0.5", 0.25, 44100, 1000,
         1000, 16384, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = sox_voc(c.format, c.signal, std::to_string(&c - cases));
        ASSERT_GT(file.size(), 30u);
        ASSERT_EQ(file[first_block(file)], c.first_type);
        const std::vector<int32_t> out = play_all(file, first_block(file));
        // sox may write a sample or two fewer than the length asks for.
        EXPECT_NEAR(static_cast<double>(frames(out)), expected_frames(c.seconds * c.rate, c.rate),
                    3.0 * SOUND_RATE / c.rate + 1);
        EXPECT_NEAR(pitch(out, 0), c.left_hz, c.left_hz * 0.02);
        EXPECT_NEAR(pitch(out, 1), c.right_hz, c.right_hz * 0.02);
        EXPECT_NEAR(peak(out, 0), c.level, c.level * 0.03);
        EXPECT_NEAR(peak(out, 1), c.level, c.level * 0.03);
    }
}

// Block builders: a header of type and 24-bit length, then the body.
Bytes block(uint8_t type, const Bytes& body) {
    Bytes b = {type, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8),
               static_cast<uint8_t>(body.size() >> 16)};
    // A GCC 12 false positive in std::vector's inlined copy as it grows
    // (optimised builds): every index stays inside the vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    b.insert(b.end(), body.begin(), body.end());
#pragma GCC diagnostic pop
    return b;
}

constexpr uint8_t TC_10K = 156;  // 256 - 1000000 / 10000

// n 8-bit samples at 10000 Hz, all at value.
Bytes sound(int n, uint8_t value, uint8_t pack = 0) {
    Bytes body = {TC_10K, pack};
    // A GCC 12 false positive in std::vector's inlined copy as it grows
    // (optimised builds): every index stays inside the vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    body.insert(body.end(), static_cast<size_t>(n), value);
#pragma GCC diagnostic pop
    return block(1, body);
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes le16(unsigned v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

TEST(VocPlayer, BlocksOfEveryTypeAsATable) {
    const Bytes END = {0};
    Bytes stereo16 = {0x10, 0x27, 0, 0, 16, 2, 4, 0, 0, 0, 0, 0};  // 10000 Hz, 16 bits, 2 channels, PCM
    for (int i = 0; i < 40; ++i) {
        const Bytes frame = cat({le16(8000), le16(static_cast<unsigned>(-8000) & 0xFFFF)});
        stereo16.insert(stereo16.end(), frame.begin(), frame.end());
    }
    Bytes alaw = {0x10, 0x27, 0, 0, 8, 1, 6, 0, 0, 0, 0, 0};
    alaw.insert(alaw.end(), 40, 0x55);
    // Extended: 8-bit stereo at 10000 Hz, 65536 - 256000000 / 20000 = 52736.
    const Bytes extended = block(8, cat({le16(52736), {0, 1}}));
    Bytes stereo8 = {0, 0};
    for (int i = 0; i < 40; ++i) stereo8.insert(stereo8.end(), {0xC0, 0x40});
    Bytes cut = sound(50, 0xC0);
    cut[1] = 0xE8;  // claims 1000 bytes; 52 are there
    cut[2] = 0x03;
    struct Case {
        const char* name;
        Bytes data;
        uint32_t first;
        double source_frames;  // at 10000 Hz
        int32_t middle_left, middle_right;
    } cases[] = {
        {"sound block", cat({sound(100, 0xC0), END}), 0, 100, 16384, 16384},
        {"continuation in the same format", cat({sound(50, 0xC0), block(2, Bytes(50, 0xC0)), END}), 0, 100, 16384,
         16384},
        {"silence between sounds", cat({sound(50, 0x40), block(3, cat({le16(99), {TC_10K}})), sound(50, 0x40), END}), 0,
         200, 0, 0},
        {"markers and text skipped", cat({block(4, le16(7)), block(5, {'h', 'i', 0}), sound(100, 0xC0), END}), 0, 100,
         16384, 16384},
        {"repeat: the body three times", cat({block(6, le16(2)), sound(50, 0xC0), block(7, {}), END}), 0, 150, 16384,
         16384},
        {"endless repeat bounded", cat({block(6, le16(0xFFFF)), sound(50, 0xC0), block(7, {}), END}), 0,
         50.0 * (VOC_MAX_REPEATS + 1), 16384, 16384},
        {"packed sound and its continuation skipped",
         cat({sound(100, 0x11, 1), block(2, Bytes(100, 0x11)), sound(50, 0xC0), END}), 0, 50, 16384, 16384},
        {"unknown block skipped by its length", cat({block(0x42, Bytes(10, 1)), sound(100, 0xC0), END}), 0, 100, 16384,
         16384},
        {"new format, 16-bit stereo", cat({block(9, stereo16), END}), 0, 40, 8000, -8000},
        {"new format, a-law skipped", cat({block(9, alaw), sound(100, 0xC0), END}), 0, 100, 16384, 16384},
        {"extended block makes the next sound stereo", cat({extended, block(1, stereo8), END}), 0, 40, 16384, -16384},
        {"a block longer than the data plays what is there", cut, 0, 50, 16384, 16384},
        {"the terminator ends the effect", cat({sound(50, 0xC0), END, sound(500, 0xC0)}), 0, 50, 16384, 16384},
        {"no terminator: the data's end", sound(100, 0xC0), 0, 100, 16384, 16384},
        {"first block given inside the data", cat({Bytes(26, 'x'), sound(100, 0xC0), END}), 26, 100, 16384, 16384},
        {"first block outside the data", cat({sound(100, 0xC0), END}), 5000, -1, 0, 0},
        {"sound block too short for its header", cat({block(1, {TC_10K}), END}), 0, -1, 0, 0},
        {"a header cut in its length", {1, 0x10}, 0, -1, 0, 0},
        {"nothing at all", {}, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> out = play_all(c.data, c.first);
        if (c.source_frames < 0) {
            EXPECT_EQ(frames(out), 0u);
            continue;
        }
        EXPECT_NEAR(static_cast<double>(frames(out)), expected_frames(c.source_frames, 10000), 2.0);
        const size_t middle = frames(out) / 2;
        EXPECT_EQ(out[2 * middle], c.middle_left);
        EXPECT_EQ(out[2 * middle + 1], c.middle_right);
        // Starts from silence and glides back to it: no step at either end.
        EXPECT_EQ(out[0], 0);
        EXPECT_LT(std::abs(out[out.size() - 2]), 16384 / 4);
    }
}

TEST(VocPlayer, RateChangesKeepTheOutputContinuous) {
    // 10000 Hz, then 5000 Hz at the same level: no frame jumps by more than
    // an interpolation step, and the second block lasts twice as long.
    const Bytes slow = block(1, cat({{56}, {0}, Bytes(50, 0xC0)}));  // 256 - 1000000 / 5000
    const std::vector<int32_t> out = play_all(cat({sound(50, 0xC0), slow, {0}}), 0);
    EXPECT_NEAR(static_cast<double>(frames(out)), 50 * 4.9716 + 51 * 9.9432, 3.0);
    for (size_t i = 40; i + 40 < frames(out); ++i) ASSERT_EQ(out[2 * i], 16384) << i;
}

// Output frames until the effect ends, or a limit past the cap.
uint64_t frames_until_done(const Bytes& data, uint32_t first, uint32_t out_rate = SOUND_RATE) {
    static VocPlayer player;
    static int32_t chunk[2 * 65536];
    voc_start(&player, data.data(), static_cast<uint32_t>(data.size()), first, out_rate);
    uint64_t n = 0;
    while (!voc_done(&player) && n <= VOC_MAX_FRAMES + 65536) n += static_cast<uint64_t>(voc_render(&player, chunk, 65536));
    return n;
}

// No effect sounds longer than the whole buffer of samples at the lowest
// rate with every repeat; the longest such effect itself still plays whole.
TEST(VocPlayer, NoEffectSoundsLongerThanTheLongestSamplesCan) {
    ASSERT_GT(sound_files::voc_endless_silence().size(), VOICE_DATA_LIMIT - 7) << "as many silences as fit";
    ASSERT_LE(sound_files::voc_endless_silence().size(), VOICE_DATA_LIMIT);
    ASSERT_EQ(sound_files::voc_hundred_silences().size(), 727u);
    EXPECT_EQ(frames_until_done(sound_files::voc_endless_silence(), 26), VOC_MAX_FRAMES);
    EXPECT_EQ(frames_until_done(sound_files::voc_hundred_silences(), 26), VOC_MAX_FRAMES);
    // At a device's own rate the cap is as many seconds.
    EXPECT_EQ(frames_until_done(sound_files::voc_hundred_silences(), 26, 22050), VOC_MAX_SECONDS * 22050);

    // An endless repeat of 8-bit samples at 1000 Hz filling the buffer.
    const Bytes at_1000 = {0xE8, 0x03, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0};  // rate, 8 bits, mono, PCM
    const uint32_t samples = VOICE_DATA_LIMIT - 6 - 4 - 12 - 4 - 1;
    Bytes body = at_1000;
    body.insert(body.end(), samples, 0xC0);
    const Bytes longest = cat({block(6, le16(0xFFFF)), block(9, body), block(7, {}), {0}});
    ASSERT_EQ(longest.size(), VOICE_DATA_LIMIT);
    const uint64_t n = frames_until_done(longest, 0);
    EXPECT_LT(n, VOC_MAX_FRAMES);
    EXPECT_NEAR(static_cast<double>(n), expected_frames((1 + VOC_MAX_REPEATS) * samples, 1000), 3.0);
}

}  // namespace
