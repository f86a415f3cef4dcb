// The forged music pieces, effects and voice driver file: their layouts as
// the game and standard players read them, and how they sound when a
// standard player (adplay) and a standard tool (sox) render them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "forge.h"
#include "forge_output.h"
#include "music.h"

namespace {

// Reads two bytes, low byte first, with no bounds check, so at + 1 must lie inside the file. Bytes
// 0x0A 0x01 give 0x010A.
unsigned le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The tick counts from the start of the piece, not from the event before. A program change has one
// data byte and leaves data2 at 0, so look at the top half of status before reading data2 as a
// velocity.
struct MidiEvent {
    uint32_t tick;
    uint8_t status, data1, data2;
};

// Reads the music block: a delta time before every event, only program
// changes and note-ons (velocity 0 = off) with their status byte each time,
// and the end-of-track event as the last bytes of the file.
std::string parse_music(const Bytes& file, std::vector<MidiEvent>& events, uint32_t& end_tick) {
    // The header word at offset 8 gives the start of the music block.
    size_t p = le16(file, 8);
    uint32_t tick = 0;
    while (p < file.size()) {
        uint32_t delta = 0;
        // Each byte carries seven bits, high ones first, and a set top bit means another follows:
        // 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth byte with its top bit still set ends in the
        // error return.
        for (int i = 0;; ++i) {
            if (p >= file.size() || i == 4) return "delta time runs off at " + std::to_string(p);
            const uint8_t v = file[p++];
            delta = (delta << 7) | (v & 0x7F);
            if (!(v & 0x80)) break;
        }
        // The delay before the end of track is added too, so end_tick includes the silence after
        // the last note-off.
        tick += delta;
        if (p >= file.size()) return "event missing at the end";
        const uint8_t status = file[p];
        if (status == 0xFF) {
            // The length test comes first: once p + 3 equals the file size, reading the two bytes
            // after the status stays in bounds.
            if (p + 3 != file.size() || file[p + 1] != 0x2F || file[p + 2] != 0x00)
                return "meta event other than a final end of track";
            end_tick = tick;
            return "";
        }
        // A truncated event fails the size test and falls through to the error below. So does an
        // event without its own status byte, because its first data byte is then taken for the
        // status.
        if ((status & 0xF0) == 0xC0 && p + 2 <= file.size()) {
            events.push_back({tick, status, file[p + 1], 0});
            p += 2;
        } else if ((status & 0xF0) == 0x90 && p + 3 <= file.size()) {
            if ((file[p + 1] | file[p + 2]) & 0x80) return "data byte with its top bit set";
            events.push_back({tick, status, file[p + 1], file[p + 2]});
            p += 3;
        } else {
            return "unexpected status byte " + std::to_string(status) + " at " + std::to_string(p);
        }
    }
    // Reached when the block starts at or past the end of the file, or when the last event ends
    // exactly there.
    return "no end of track";
}

// The process id keeps test processes running at the same time from overwriting each other's
// files.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "zeltox_sound_" + std::to_string(getpid()) + "_" + name;
}

using forge_test::write_file;

// Asks the shell, whose exit status is 0 when the command is found. The name goes in unquoted, so
// pass a plain program name.
bool tool_present(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard error is merged in because sox prints its stat report there. The exit status is
// dropped: a failed command shows only through its text, which callers then fail to find their
// values in.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// A value of `sox FILE -n stat`, by its label; NAN when absent.
double stat_value(const std::string& stat, const std::string& label) {
    // The label must match sox's own column spacing, as in "RMS     amplitude" with its five
    // spaces. The number is read after the first colon that follows it.
    const size_t at = stat.find(label);
    // Comparisons with NAN are false, so a missing value fails the caller's expectation instead of
    // slipping through.
    if (at == std::string::npos) return NAN;
    const size_t colon = stat.find(':', at);
    return colon == std::string::npos ? NAN : std::atof(stat.c_str() + colon + 1);
}

// 16-bit stereo WAV as written by adplay, folded to mono.
std::vector<float> read_wav(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> mono;
    rate = 0;
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0) return mono;
    // The top byte is widened to unsigned before its shift, since a byte promoted to int would be
    // shifted into the sign bit.
    auto le32 = [&d](size_t at) {
        return static_cast<uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24);
    };
    // Chunks start after the 12 bytes of RIFF, size and form type. Each has a four-byte name and a
    // four-byte length before its body.
    for (size_t p = 12; p + 8 <= d.size();) {
        const uint32_t len = le32(p + 4);
        // The sample rate lies 4 bytes into the body, so 12 from the chunk's start. This chunk has
        // to come before the data, where the walk stops; otherwise rate stays 0 and the caller's
        // check fails.
        if (std::memcmp(&d[p], "fmt ", 4) == 0 && p + 16 <= d.size()) rate = static_cast<int>(le32(p + 12));
        if (std::memcmp(&d[p], "data", 4) == 0) {
            // One step is a left and a right sample. Both the file's end and the declared length
            // bound the loop, so a length larger than the file reads nothing beyond it, and a
            // partial last pair is dropped.
            for (size_t i = p + 8; i + 4 <= d.size() && i + 4 <= p + 8 + len; i += 4) {
                const int16_t l = static_cast<int16_t>(d[i] | d[i + 1] << 8);
                const int16_t r = static_cast<int16_t>(d[i + 2] | d[i + 3] << 8);
                // Averages the two channels and scales to -1..1 in one division: 16384 on both
                // sides gives 32768 / 65536 = 0.5.
                mono.push_back((l + r) / 65536.0f);
            }
            break;
        }
        p += 8 + len;
    }
    return mono;
}

// Energy at frequency f over samples [a, b), Hann-windowed.
double energy_at(const std::vector<float>& x, size_t a, size_t b, double f, int rate) {
    // This is the Goertzel recurrence, which measures one frequency without a full transform.
    // Samples are read unchecked, so b must not exceed x.size(); the melody test skips such notes
    // before calling.
    const double w = 2 * M_PI * f / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = a; i < b; ++i) {
        // The weight is 0 at a and 1 halfway, so the hard cut at the ends of the span does not
        // spread energy into nearby frequencies.
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * (i - a) / (b - a));
        const double s = x[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude from the last two states. It is not divided by the length, so compare only
    // results taken over the same span.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// An empty range gives 0 rather than a division by zero.
double rms(const std::vector<float>& x, size_t a, size_t b) {
    double sum = 0;
    for (size_t i = a; i < b && i < x.size(); ++i) sum += x[i] * x[i];
    return b > a ? std::sqrt(sum / (b - a)) : 0;
}

TEST(ForgeMusic, HeaderAndInstrumentBlockAsTheDriverReadsThem) {
    for (int piece = 1; piece <= MUSIC_PIECE_COUNT; ++piece) {
        SCOPED_TRACE(piece);
        const Bytes f = forge_music(piece);
        // Fatal, because the fixed header reads below go as far as byte 37.
        ASSERT_GE(f.size(), 40u);
        EXPECT_LE(f.size(), 20000u) << "the game's music buffer";
        EXPECT_EQ(std::memcmp(f.data(), "CTMF", 4), 0);
        EXPECT_EQ(le16(f, 4), 0x0101u);
        const unsigned instruments = le16(f, 6), music = le16(f, 8), count = le16(f, 36);
        EXPECT_EQ(le16(f, 12), static_cast<unsigned>(MUSIC_TICKS_PER_SECOND));
        EXPECT_GT(le16(f, 10), 0u);
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, 128u) << "more are refused by the game";
        EXPECT_GE(instruments, 40u);
        // For example, 3 instruments starting at offset 40 must put the music at 40 + 48 = 88.
        EXPECT_EQ(music, instruments + 16 * count) << "16 bytes per instrument, music right after";
        ASSERT_LT(music, f.size());
        // Title, composer, remarks: between header and instruments, each ended by 0.
        for (size_t field : {14, 16, 18}) {
            const unsigned at = le16(f, field);
            // An offset of 0 means the piece does not have this text.
            if (at == 0) continue;
            EXPECT_GE(at, 40u);
            EXPECT_LT(at, instruments);
            EXPECT_NE(std::memchr(f.data() + at, 0, instruments - at), nullptr);
        }
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t* rec = f.data() + instruments + 16 * i;
            EXPECT_LE(rec[8], 3) << "wave select, instrument " << i;
            EXPECT_LE(rec[9], 3) << "wave select, instrument " << i;
            EXPECT_LE(rec[10], 0x0F) << "feedback/connection, instrument " << i;
            for (int pad = 11; pad < 16; ++pad) EXPECT_EQ(rec[pad], 0);
            // The low six bits are an attenuation, where larger is quieter; the top two bits are
            // key scaling and are masked off.
            EXPECT_LT(rec[3] & 0x3F, 0x20) << "carrier so quiet it is lost, instrument " << i;
        }
    }
}

TEST(ForgeMusic, MusicBlockPlaysTheScoreWithinNineVoices) {
    for (int piece = 1; piece <= MUSIC_PIECE_COUNT; ++piece) {
        SCOPED_TRACE(piece);
        const Bytes f = forge_music(piece);
        std::vector<MidiEvent> events;
        uint32_t end = 0;
        ASSERT_EQ(parse_music(f, events, end), "");
        const double seconds = static_cast<double>(end) / MUSIC_TICKS_PER_SECOND;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 120.0);

        const unsigned instruments = le16(f, 36);
        bool programmed[16] = {}, played[16] = {};
        // Counts held notes by channel and key, and each entry may only be 0 or 1. The 128 keys
        // are enough because parse_music refuses note data bytes with the top bit set.
        int sounding[16][128] = {};
        int voices = 0, most = 0, note_ons = 0;
        uint32_t last_off = 0;
        for (const MidiEvent& e : events) {
            const int ch = e.status & 0x0F;
            if ((e.status & 0xF0) == 0xC0) {
                // Instruments count from 0, so a piece with 3 of them may select 0 to 2.
                EXPECT_LT(e.data1, instruments) << "program change to a missing instrument";
                programmed[ch] = true;
                continue;
            }
            EXPECT_TRUE(programmed[ch]) << "note before its channel's instrument, channel " << ch;
            played[ch] = true;
            if (e.data2 > 0) {
                EXPECT_EQ(sounding[ch][e.data1], 0) << "key struck twice at tick " << e.tick;
                ++sounding[ch][e.data1];
                ++note_ons;
                // Keeps the highest number of notes held at once: on, on, off, on, on gives 1, 2,
                // 1, 2, 3, so most ends at 3.
                most = std::max(most, ++voices);
            } else {
                // Fatal, because a stray note-off would take the counts below zero and make the
                // later voice checks meaningless.
                ASSERT_EQ(sounding[ch][e.data1], 1) << "note-off without its note at tick " << e.tick;
                --sounding[ch][e.data1];
                --voices;
                last_off = e.tick;
            }
        }
        EXPECT_EQ(voices, 0) << "notes still on at the end";
        EXPECT_LE(most, 9) << "an OPL2 has nine voices";
        EXPECT_GE(end - last_off, MUSIC_TAIL_TICKS) << "the last notes need time to ring out";
        // Every score note must appear as exactly one note-on, so none is dropped or doubled on
        // the way into the file.
        EXPECT_EQ(note_ons, static_cast<int>(music_piece(piece).notes.size()));
        EXPECT_FALSE(played[9]) << "channel 9 is taken for General MIDI drums by players";
        // Bytes 20 to 35 are the channel table. A channel that gets an instrument but no note must
        // be marked 0.
        for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(f[20 + ch], played[ch] ? 1 : 0) << "channel-in-use " << ch;
    }
    // Pieces count from 1; numbers on either side of the range give an empty file.
    EXPECT_TRUE(forge_music(0).empty());
    EXPECT_TRUE(forge_music(MUSIC_PIECE_COUNT + 1).empty());
}

// Rendered by adplay: length, level, a quiet end before the restart, and
// the melody heard at its pitches and times.
TEST(ForgeMusic, AdplayRendersEveryPieceWithItsMelody) {
    if (!tool_present("adplay") || !tool_present("sox")) GTEST_SKIP() << "adplay or sox not installed";
    for (int piece = 1; piece <= MUSIC_PIECE_COUNT; ++piece) {
        SCOPED_TRACE(piece);
        const std::string cmf = temp_path("ZELO" + std::to_string(piece) + ".MSD");
        const std::string wav = temp_path("zelo" + std::to_string(piece) + ".wav");
        const Bytes f = forge_music(piece);
        write_file(cmf, f);
        // Output goes to a WAV file and the piece plays once, without looping. 16-bit stereo is
        // the only form read_wav understands, and the rate must agree with the 44100 checked
        // below.
        run("adplay -O disk -d " + wav + " -e nuked --stereo --16bit -f 44100 -o " + cmf);
        // An error message instead of a number converts to 0 and fails the lower bound.
        const double length = std::atof(run("soxi -D " + wav).c_str());
        EXPECT_GE(length, 60.0);
        EXPECT_LE(length, 120.5);
        const std::string stat = run("sox " + wav + " -n stat");
        EXPECT_GT(stat_value(stat, "RMS     amplitude"), 0.02) << stat;
        EXPECT_LT(stat_value(stat, "Maximum amplitude"), 0.9) << "clipping";
        EXPECT_GT(stat_value(stat, "Minimum amplitude"), -0.9) << "clipping";

        int rate = 0;
        const std::vector<float> x = read_wav(wav, rate);
        ASSERT_EQ(rate, 44100);
        // The tail window below starts 0.8 s before the end; with fewer samples than that, the
        // unsigned subtraction would wrap.
        ASSERT_GT(x.size(), static_cast<size_t>(rate));
        // The player rounds each wait to whole samples; scale the score's
        // times to the rendered length.
        std::vector<MidiEvent> events;
        uint32_t end = 0;
        ASSERT_EQ(parse_music(f, events, end), "");
        const double scale =
            (x.size() / static_cast<double>(rate)) / (static_cast<double>(end) / MUSIC_TICKS_PER_SECOND);
        EXPECT_NEAR(scale, 1.0, 0.01);
        // The measure for the tail and the opening, so both are judged against the piece's own
        // loudness.
        const double overall = rms(x, 0, x.size());
        // The tail before the end (the player's last moment already starts
        // the piece again, so stop short of it).
        EXPECT_LT(rms(x, x.size() - rate * 8 / 10, x.size() - rate * 3 / 10), overall * 0.05);
        EXPECT_GT(rms(x, 0, rate / 2), overall * 0.3) << "starts at once";

        const Song song = music_piece(piece);
        int heard = 0, checked = 0;
        for (const ScoreNote& n : song.notes) {
            if (n.channel != CH_MELODY) continue;
            const double t0 = scale * song_ticks(song, n.start) / MUSIC_TICKS_PER_SECOND;
            const double t1 = scale * song_ticks(song, n.start + n.length) / MUSIC_TICKS_PER_SECOND;
            // A very short window widens the frequency reading until a pitch and its neighbours
            // can no longer be told apart.
            if (t1 - t0 < 0.08) continue;
            // Trims the edges, where neighbouring notes overlap. A note from 1.00 s to 1.50 s is
            // measured from 1.02 s to 1.49 s.
            const size_t a = static_cast<size_t>((t0 + 0.02) * rate), b = static_cast<size_t>((t1 - 0.01) * rate);
            if (b > x.size()) continue;
            // Equal temperament, 12 keys to the octave: key 69 is 440 Hz and key 81 is 880 Hz.
            const double f0 = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
            const double at = energy_at(x, a, b, f0, rate);
            // Half a semitone to either side, for 440 Hz about 427.5 and 452.9. An out-of-tune
            // note comes close to one of them, and broad noise raises all three alike, so neither
            // passes as heard.
            const double below = energy_at(x, a, b, f0 * std::pow(2.0, -0.5 / 12), rate);
            const double above = energy_at(x, a, b, f0 * std::pow(2.0, 0.5 / 12), rate);
            ++checked;
            if (at > 3 * below && at > 3 * above) ++heard;
        }
        // Without this, a score with no melody notes to check would pass with 0 of 0.
        ASSERT_GT(checked, 100);
        EXPECT_GE(heard, checked * 9 / 10) << heard << " of " << checked << " melody notes at their pitch";
        std::remove(cmf.c_str());
        std::remove(wav.c_str());
    }
}

TEST(ForgeEffects, VoiceFilesHaveTheHeaderAndOneSoundBlock) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const Bytes f = forge_effect(n);
        // Index 32, the first sample at 26 + 6, is the highest fixed position read below.
        ASSERT_GT(f.size(), 32u);
        EXPECT_LE(f.size(), 65000u) << "the game's voice buffer";
        EXPECT_EQ(std::memcmp(f.data(), "Creative Voice File\x1A", 20), 0);
        EXPECT_EQ(le16(f, 20), 0x1Au) << "the game starts output at this offset";
        EXPECT_EQ(le16(f, 22), 0x010Au);
        // The check word is the complement of the version plus 0x1234, cut to 16 bits: 0xFEF5 +
        // 0x1234 = 0x11129, which leaves 0x1129.
        EXPECT_EQ(le16(f, 24), static_cast<unsigned>((~0x010A + 0x1234) & 0xFFFF));
        const size_t block = le16(f, 20);
        ASSERT_EQ(f[block], 1) << "sound data block";
        // A three-byte length, low byte first. It also counts the rate and format bytes that stand
        // before the samples.
        const size_t size = f[block + 1] | f[block + 2] << 8 | f[block + 3] << 16;
        EXPECT_EQ(block + 4 + size + 1, f.size()) << "one block, then the terminator";
        EXPECT_EQ(f.back(), 0);
        EXPECT_EQ(f[block + 5], 0) << "8-bit unsigned samples";
        // The rate is stored as a time constant: 166 would mean 1000000 / 90 = 11111 samples per
        // second.
        const int rate = 1000000 / (256 - f[block + 4]);
        EXPECT_GE(rate, 8000);
        EXPECT_LE(rate, 23000);
        // Silence at both ends: no click when it starts or stops.
        EXPECT_NEAR(f[block + 6], 128, 3);
        // The last byte is the terminator, so the last sample is the one before it; 128 is the
        // middle of the unsigned range.
        EXPECT_NEAR(f[f.size() - 2], 128, 3);
    }
    EXPECT_TRUE(forge_effect(0).empty());
    EXPECT_TRUE(forge_effect(4).empty());
}

TEST(ForgeEffects, SoxReadsEachEffectWithItsCharacter) {
    if (!tool_present("sox")) GTEST_SKIP() << "sox not installed";
    struct Case {
        int number;
        const char* what;
        double min_seconds, max_seconds;
        double min_pitch, max_pitch;  // sox's rough frequency
    };
    // The length ranges meet at most at 1.0 s, so effects stored under each other's numbers show
    // up by duration even where their frequency ranges overlap.
    const Case cases[] = {
        {1, "poor result: short, low, descending", 0.5, 1.0, 100, 700},
        {2, "game start fanfare", 1.0, 1.5, 400, 4000},
        {3, "match pling: bright and well under a second", 0.2, 0.45, 1500, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string path = temp_path("S" + std::to_string(c.number) + ".VOC");
#pragma GCC diagnostic pop
        write_file(path, forge_effect(c.number));
        const std::string stat = run("sox " + path + " -n stat");
        const double seconds = stat_value(stat, "Length (seconds)");
        EXPECT_GE(seconds, c.min_seconds) << stat;
        EXPECT_LE(seconds, c.max_seconds) << stat;
        EXPECT_GT(stat_value(stat, "RMS     amplitude"), 0.05) << "not silent";
        EXPECT_LT(stat_value(stat, "Maximum amplitude"), 0.95) << "headroom";
        const double pitch = stat_value(stat, "Rough   frequency");
        EXPECT_GE(pitch, c.min_pitch);
        EXPECT_LE(pitch, c.max_pitch);
        std::remove(path.c_str());
    }
}

TEST(ForgeVoiceDriver, FileCarriesTheMarksTheGameAndTheStandInCheck) {
    const Bytes d = forge_voice_driver();
    ASSERT_GE(d.size(), 8u);
    EXPECT_LE(d.size(), 256u);
    EXPECT_EQ(d[3], 'C');
    EXPECT_EQ(d[4], 'T');
    EXPECT_EQ(std::memcmp(d.data(), "ZX ", 3), 0);
    EXPECT_EQ(d[5], 1) << "layout version";
    // Seven bytes come before the text, the last of them its length, and one zero follows it.
    // Fatal, so the string below is built only from bytes inside the file: 31 characters make 39
    // bytes.
    ASSERT_EQ(d.size(), 7u + d[6] + 1u);
    EXPECT_EQ(std::string(d.begin() + 7, d.begin() + 7 + d[6]), "Zeltox voice driver stand-in v1");
    EXPECT_EQ(d.back(), 0);
}

}  // namespace
