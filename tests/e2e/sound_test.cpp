// A session's audio through --audio-out, on the forged data set: the title
// music while it should play, silence once the sound box switched it off,
// the game-start effect's onset where the trace shows its call, and the
// same bytes from the same session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

constexpr int RATE = 49716;

struct Wav {
    bool ok = false;
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved left, right
    size_t frames() const { return samples.size() / 2; }
};

unsigned le(const std::string& b, size_t at, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

Wav read_wav(const std::string& bytes) {
    Wav w;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return w;
    w.channels = static_cast<int>(le(bytes, 22, 2));
    w.rate = static_cast<int>(le(bytes, 24, 4));
    w.bits = static_cast<int>(le(bytes, 34, 2));
    const size_t size = le(bytes, 40, 4);
    if (size + 44 != bytes.size() || le(bytes, 4, 4) != size + 36) return w;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) w.samples.push_back(static_cast<int16_t>(le(bytes, i, 2)));
    w.ok = true;
    return w;
}

size_t frame_at(long ms) { return static_cast<size_t>(ms) * RATE / 1000; }

// The largest step between neighbouring samples of either channel.
int max_step(const std::vector<int16_t>& s, size_t from, size_t to) {
    int step = 0;
    for (size_t i = 2 * (from + 1); i < 2 * to && i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 2]));
    return step;
}

double rms(const Wav& w, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * to && i < w.samples.size(); ++i) sum += double(w.samples[i]) * w.samples[i];
    return std::sqrt(sum / double(2 * (to - from)));
}

class SoundE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
    void SetUp() override {
        const std::string command = std::string(ZELTOX_FORGE_BIN) + " " + box.dir() + "/data >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    e2e::RunResult run(const std::string& script, const std::string& wav, std::vector<std::string> options = {}) {
        options.push_back("--audio-out");
        options.push_back(box.dir() + "/" + wav);
        return box.run(script, options);
    }
    std::string wav_bytes(const std::string& wav) const { return e2e::slurp(box.dir() + "/" + wav); }
};

// Title music for three seconds, a game with its start effect, the play
// screen, then the sound box switches the music off; the script runs out
// three seconds later.
const char* const SESSION =
    "wait 3000\n"
    "click 150 165\n"  // play
    "click 200 180\n"  // pass-code OK: the game-start effect, the level's piece
    "wait 500\n"
    "click 1 1\n"  // the task screen
    "wait 1000\n"
    "click 210 190\n"  // the sound box
    "click 100 85\n"   // music off
    "wait 3000\n";

TEST_F(SoundE2E, MusicEffectAndSilenceWhereTheTraceSaysTheyAre) {
    const e2e::RunResult r = run(SESSION, "a.wav");
    ASSERT_EQ(r.status, 3) << r.errors << e2e::tail(r.trace);
    const Wav w = read_wav(wav_bytes("a.wav"));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.rate, RATE);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);

    const long title = e2e::trace_time(r.trace, "fm 6");
    const long effect = e2e::trace_time(r.trace, "voice 6");
    const long level_piece = e2e::trace_time(r.trace, "fm 6", effect);
    const long off = e2e::trace_time(r.trace, "fm 7", level_piece);
    ASSERT_EQ(title, 0);
    ASSERT_GT(effect, 3000);
    ASSERT_GT(off, level_piece);
    // From virtual time 0 to the end of the session, the last input read
    // three seconds after the switch.
    EXPECT_GE(w.frames(), frame_at(off + 3000));
    EXPECT_LE(w.frames(), frame_at(off + 3100));

    EXPECT_GT(rms(w, frame_at(500), frame_at(2500)), 200.0) << "the title piece sounds";
    EXPECT_GT(rms(w, frame_at(level_piece + 500), frame_at(off)), 200.0) << "the level's piece sounds";
    // Switched off: faded within milliseconds, then nothing at all.
    const size_t silent_from = frame_at(off + 20);
    size_t loud = 0;
    for (size_t i = 2 * silent_from; i < w.samples.size(); ++i) loud += w.samples[i] != 0;
    EXPECT_EQ(loud, 0u) << "samples after the music was switched off";
    // No click: the fade steps no further than the music itself did.
    EXPECT_LE(max_step(w.samples, frame_at(off) - 50, silent_from),
              max_step(w.samples, frame_at(off - 2000), frame_at(off) - 50));

    // The same session without the voice driver differs only by the effect:
    // nothing before its call, and its first samples right after it.
    const e2e::RunResult quiet = run(SESSION, "b.wav", {"--voice-driver", "off"});
    ASSERT_EQ(quiet.status, 3);
    const Wav q = read_wav(wav_bytes("b.wav"));
    ASSERT_EQ(q.frames(), w.frames());
    size_t first_difference = w.frames();
    for (size_t i = 0; i < w.samples.size(); ++i)
        if (w.samples[i] != q.samples[i]) {
            first_difference = i / 2;
            break;
        }
    EXPECT_GE(first_difference, frame_at(effect));
    EXPECT_LE(first_difference, frame_at(effect) + 8) << "the effect starts where its call is";
    // The effect alone: it fades in, no step at its start beyond its own.
    std::vector<int16_t> effect_only(w.samples.size());
    for (size_t i = 0; i < w.samples.size(); ++i) effect_only[i] = static_cast<int16_t>(w.samples[i] - q.samples[i]);
    const size_t onset = frame_at(effect);
    EXPECT_LE(max_step(effect_only, onset, onset + 64), max_step(effect_only, onset + 64, onset + frame_at(300)) / 2);
}

TEST_F(SoundE2E, TheSameSessionGivesTheSameBytesOnEachCore) {
    const e2e::RunResult plain = box.run(SESSION);
    ASSERT_EQ(plain.status, 3);
    std::vector<std::string> heard;
    for (const char* core : {"woody", "nuked", "satoh", "ken", "lean"}) {
        SCOPED_TRACE(core);
        const e2e::RunResult a = run(SESSION, "a.wav", {"--opl", core});
        const e2e::RunResult b = run(SESSION, "b.wav", {"--opl", core});
        ASSERT_EQ(a.status, 3);
        // Writing the audio, on whichever chip, changes nothing the session does.
        EXPECT_EQ(a.trace, plain.trace);
        EXPECT_EQ(b.trace, plain.trace);
        const std::string first = wav_bytes("a.wav");
        ASSERT_GT(first.size(), 44u + 4u * RATE);
        EXPECT_TRUE(first == wav_bytes("b.wav"));
        for (const std::string& other : heard) EXPECT_FALSE(first == other) << "each core sounds its own way";
        heard.push_back(first);
    }
}

TEST_F(SoundE2E, TheFileCoversSessionsThatEndAnyWay) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> options;
        int status;
        long end_ms;  // the virtual time the session ends at, at least
    } cases[] = {
        {"script used up", "wait 1200\n", {}, 3, 1200},
        {"time limit passed", "wait 5000\n", {"--max-ms", "800"}, 4, 800},
        {"the game ends itself", std::string(20, '\0'), {}, 0, 0},
    };
    cases[2].script.clear();
    for (int i = 0; i < 20; ++i) cases[2].script += "click 250 170\n";  // quit, leave, farewell
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::RunResult r = run(c.script, "c.wav", c.options);
        EXPECT_EQ(r.status, c.status);
        const Wav w = read_wav(wav_bytes("c.wav"));
        ASSERT_TRUE(w.ok);
        EXPECT_GE(w.frames(), frame_at(c.end_ms));
        // The last trace line's time lies inside the file.
        const std::string last = r.trace.substr(r.trace.rfind('\n', r.trace.size() - 2) + 1);
        EXPECT_GE(w.frames(), frame_at(std::atol(last.c_str())));
    }
    const e2e::RunResult bad = box.run("", {"--audio-out", box.dir() + "/no/such/dir/x.wav"});
    EXPECT_EQ(bad.status, 1);
}

}  // namespace
