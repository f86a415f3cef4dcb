// The OPL cores against each other on the forged pieces: each renders the
// same bytes twice, and the default is the cheapest core that sounds as
// close to Nuked (the most exact) as Nuked does to itself with its
// register writes arriving 5 ms late.
#include <adplug/opl.h>
#include <adplug/wemuopl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/cmf_sequencer.h"
#include "platform/audio/opl_chip.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;  // stereo frames

// From the cheapest to the dearest, as bench/sound measures them.
constexpr OplCore CORES_BY_COST[] = {OPL_SATOH, OPL_LEAN, OPL_WOODY, OPL_KEN, OPL_NUKED};
constexpr int PIECE_SECONDS = 12;
constexpr int LATE_FRAMES = SOUND_RATE * 5 / 1000;
// How much further from Nuked a core may be than late Nuked, in the
// median log-spectral distance.
constexpr double SPECTRAL_SLACK_DB = 0.3;
// Nuked takes the writes made at one time a frame or two apart.
constexpr uint64_t NUKED_WRITE_SPACING = 2;

unsigned le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

Bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes piece(int n) { return read(std::string(ZELTOX_DATA_DIR) + "/ZELO" + std::to_string(n) + ".MSD"); }

// A chip whose register writes take effect a fixed number of frames after
// they are made, and at least spacing frames after each other (as Nuked's
// own write buffer spaces them).
class LateOpl : public Copl {
public:
    LateOpl(Copl* chip, uint64_t delay, uint64_t spacing = 0) : chip_(chip), delay_(delay), spacing_(spacing) {}
    void write(int reg, int value) override {
        const uint64_t at = std::max(now_ + delay_, last_ + spacing_);
        last_ = at;
        pending_.push_back({at, reg, value});
    }
    void init() override { chip_->init(); }
    void update(short* buf, int frames) override {
        while (frames > 0) {
            while (!pending_.empty() && pending_.front().at <= now_) {
                chip_->write(pending_.front().reg, pending_.front().value);
                pending_.pop_front();
            }
            uint64_t n = static_cast<uint64_t>(frames);
            if (!pending_.empty()) n = std::min(n, pending_.front().at - now_);
            chip_->update(buf, static_cast<int>(n));
            buf += 2 * n;
            frames -= static_cast<int>(n);
            now_ += n;
        }
    }

private:
    struct Write {
        uint64_t at;
        int reg, value;
    };
    Copl* chip_;
    uint64_t delay_, spacing_;
    uint64_t now_ = 0, last_ = 0;
    std::deque<Write> pending_;
};

// The piece's register stream on chip, started again whenever it ends, in
// the mixer's chunks.
Samples render(const Bytes& file, Copl* chip, int seconds) {
    auto s = std::make_unique<CmfSequencer>();
    s->instrument_count = -1;
    opl_chip_noise_reset();
    cmf_reset(s.get(), chip);
    cmf_set_clock(s.get(), static_cast<uint16_t>(PIT_HZ / le16(file, 12)));
    cmf_set_instruments(s.get(), &file[le16(file, 6)], static_cast<int>(le16(file, 36)));
    const uint32_t music = le16(file, 8);
    Samples out(static_cast<size_t>(seconds) * SOUND_RATE * 2);
    const uint32_t frames = static_cast<uint32_t>(out.size() / 2);
    for (uint32_t at = 0; at < frames;) {
        if (!s->playing) cmf_play(s.get(), chip, &file[music], static_cast<uint32_t>(file.size() - music));
        const uint32_t n = std::min({256u, cmf_samples_to_tick(s.get()), frames - at});
        chip->update(&out[2 * at], static_cast<int>(n));
        cmf_advance(s.get(), chip, n);
        at += n;
    }
    return out;
}

Samples render_core(const Bytes& file, OplCore core, int late_frames = 0) {
    std::unique_ptr<Copl> chip(opl_chip_make(core, SOUND_RATE));
    if (late_frames == 0) return render(file, chip.get(), PIECE_SECONDS);
    LateOpl late(chip.get(), static_cast<uint64_t>(late_frames));
    return render(file, &late, PIECE_SECONDS);
}

// The chip's output is mono; Nuked gives its right side a sample after
// the left, so averaging the two would filter its highs: the left alone.
std::vector<double> mono(const Samples& s) {
    std::vector<double> m(s.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = s[2 * i];
    return m;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1;
            for (size_t k = 0; k < len / 2; ++k, t *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

constexpr size_t WINDOW = 2048;

// Power spectra of Hann-windowed frames, half a window apart.
std::vector<std::vector<double>> spectra(const std::vector<double>& x) {
    std::vector<std::vector<double>> out;
    for (size_t at = 0; at + WINDOW <= x.size(); at += WINDOW / 2) {
        std::vector<std::complex<double>> a(WINDOW);
        for (size_t i = 0; i < WINDOW; ++i)
            a[i] = x[at + i] * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / WINDOW));
        fft(a);
        std::vector<double> p(WINDOW / 2);
        for (size_t k = 1; k < WINDOW / 2; ++k) p[k] = std::norm(a[k]);
        out.push_back(p);
    }
    return out;
}

struct Distance {
    double spectral_db;  // median over the frames of the log-spectral distance
    double envelope;     // correlation of the 10 ms loudness envelopes
    double level_db;     // loudness against the reference
};

// How far test sounds from reference. Bins and frames 60 dB below the
// reference's loudest are a floor, so silence compares as equal.
Distance distance(const Samples& reference, const Samples& test) {
    const std::vector<double> r = mono(reference), t = mono(test);
    const auto rs = spectra(r), ts = spectra(t);
    double loudest = 0;
    for (const auto& p : rs) loudest = std::max(loudest, *std::max_element(p.begin(), p.end()));
    const double floor = loudest * 1e-6;
    std::vector<double> frames;
    for (size_t f = 0; f < rs.size(); ++f) {
        double sum = 0;
        for (size_t k = 1; k < WINDOW / 2; ++k) {
            const double d = 10 * std::log10((rs[f][k] + floor) / (ts[f][k] + floor));
            sum += d * d;
        }
        frames.push_back(std::sqrt(sum / (WINDOW / 2 - 1)));
    }
    std::nth_element(frames.begin(), frames.begin() + static_cast<long>(frames.size() / 2), frames.end());
    Distance d{frames[frames.size() / 2], 0, 0};

    const size_t step = SOUND_RATE / 100;
    std::vector<double> er, et;
    double pr = 0, pt = 0;
    for (size_t at = 0; at + step <= r.size(); at += step) {
        double a = 0, b = 0;
        for (size_t i = at; i < at + step; ++i) {
            a += r[i] * r[i];
            b += t[i] * t[i];
        }
        pr += a;
        pt += b;
        er.push_back(std::sqrt(a / static_cast<double>(step)));
        et.push_back(std::sqrt(b / static_cast<double>(step)));
    }
    const double n = static_cast<double>(er.size());
    double mr = 0, mt = 0;
    for (size_t i = 0; i < er.size(); ++i) {
        mr += er[i] / n;
        mt += et[i] / n;
    }
    double cov = 0, vr = 0, vt = 0;
    for (size_t i = 0; i < er.size(); ++i) {
        cov += (er[i] - mr) * (et[i] - mt);
        vr += (er[i] - mr) * (er[i] - mr);
        vt += (et[i] - mt) * (et[i] - mt);
    }
    d.envelope = cov / std::sqrt(vr * vt);
    d.level_db = 10 * std::log10(pt / pr);
    return d;
}

TEST(OplCores, EachRendersTheSameBytesTwiceAndTheyDiffer) {
    const Bytes file = piece(1);
    ASSERT_GT(file.size(), 40u);
    std::vector<Samples> first;
    for (int c = 0; c < OPL_CORE_COUNT; ++c) {
        SCOPED_TRACE(OPL_CORE_NAMES[c]);
        const OplCore core = static_cast<OplCore>(c);
        std::unique_ptr<Copl> chip(opl_chip_make(core, SOUND_RATE));
        const Samples a = render(file, chip.get(), 3);
        // A chip used before, reset by the sequencer, and a fresh one.
        const Samples b = render(file, chip.get(), 3);
        EXPECT_TRUE(a == b);
        EXPECT_TRUE(render_core(file, core).size() > 0);
        long loud = 0;
        for (size_t i = 0; i < a.size(); i += 2) loud += a[i] != 0 && a[i + 1] != 0;
        EXPECT_GT(loud, SOUND_RATE) << "both channels sound";
        for (const Samples& other : first) EXPECT_FALSE(a == other);
        first.push_back(a);
    }
}

// Our woody chip parks the channels that can only give silence until the
// next write; it must still give every sample of AdPlug's own woody chip,
// at the stand-ins' rate and at a sound card's.
TEST(OplCores, WoodyParkingSilentChannelsChangesNoSample) {
    constexpr int SECONDS = 30;  // each piece plays into its releases and starts again
    for (const int rate : {SOUND_RATE, 48000}) {
        for (int n = 1; n <= 4; ++n) {
            const Bytes file = piece(n);
            ASSERT_GT(file.size(), 40u);
            std::unique_ptr<Copl> ours(opl_chip_make(OPL_WOODY, rate));
            CWemuopl plain(rate, true, true);
            const Samples a = render(file, ours.get(), SECONDS), b = render(file, &plain, SECONDS);
            const auto differs = std::mismatch(a.begin(), a.end(), b.begin()).first;
            EXPECT_EQ(differs, a.end()) << "piece " << n << " at " << rate << " Hz differs from frame "
                                        << (differs - a.begin()) / 2;
        }
    }
}

// A register stream of what the forged pieces leave out, in 150 ms steps:
// the rhythm section's drums (those in the mask), and with melodic on two
// melodic channels with tremolo and vibrato at both depths, the four
// waveforms, feedback, both connections and the second key code bit.
struct Write {
    uint32_t frame;
    int reg, value;
};

std::vector<Write> drums_and_effects(int rate, int drums, bool melodic, uint32_t* frames) {
    std::vector<Write> w;
    auto at = [&](uint32_t frame, std::initializer_list<std::pair<int, int>> regs) {
        for (const auto& [reg, value] : regs) w.push_back({frame, reg, value});
    };
    at(0, {{0x01, 0x20}, {0x08, 0x40}});
    at(0, {{0x20, 0xe1}, {0x23, 0xa1}, {0x40, 0x1a}, {0x43, 0x00}, {0x60, 0xf3}, {0x63, 0xf2}, {0x80, 0x57},
           {0x83, 0x37}, {0xc0, 0x0c}, {0x21, 0x42}, {0x24, 0xc2}, {0x41, 0x88}, {0x44, 0x05}, {0x61, 0x85},
           {0x64, 0x73}, {0x81, 0x24}, {0x84, 0x16}, {0xc1, 0x07}});
    // Bass drum (channel 6), hi-hat and snare (7), tom and cymbal (8).
    at(0, {{0x30, 0x00}, {0x33, 0x01}, {0x50, 0x0b}, {0x53, 0x00}, {0x70, 0xa8}, {0x73, 0xd6}, {0x90, 0x4c},
           {0x93, 0x4f}, {0xc6, 0x08}, {0x31, 0x01}, {0x51, 0x00}, {0x71, 0xf8}, {0x91, 0xb7}, {0x34, 0x01},
           {0x54, 0x03}, {0x74, 0xf8}, {0x94, 0xb6}, {0x32, 0x05}, {0x52, 0x06}, {0x72, 0xf6}, {0x92, 0x55},
           {0x35, 0x01}, {0x55, 0x00}, {0x75, 0xf8}, {0x95, 0xb5}, {0xa6, 0x57}, {0xb6, 0x09}, {0xa7, 0x03},
           {0xb7, 0x0a}, {0xa8, 0x57}, {0xb8, 0x09}});
    const uint32_t step = static_cast<uint32_t>(rate) * 150 / 1000;
    constexpr int STEPS = 32;
    for (int i = 0; i < STEPS; ++i) {
        const uint32_t f = static_cast<uint32_t>(i + 1) * step;
        const int depth = (i / 8) % 2 ? 0xc0 : 0x00;  // deep tremolo and vibrato in alternate bars
        int hits = 0x01;                             // the hi-hat on every step
        if (i % 4 == 0) hits |= 0x10;
        if (i % 4 == 2) hits |= 0x08;
        if (i % 8 == 7) hits |= 0x04;
        if (i % 8 == 3) hits |= 0x02;
        at(f, {{0xbd, depth | 0x20}});
        at(f + 8, {{0xbd, depth | 0x20 | (hits & drums)}});
        if (melodic && i % 4 == 0) {
            const int wave = (i / 4) % 4;
            at(f, {{0xb0, 0x00}, {0xb1, 0x00}, {0xe0, wave}, {0xe3, (wave + 1) % 4}, {0xe1, (wave + 2) % 4},
                   {0xe4, (wave + 3) % 4}});
            at(f + 8, {{0xa0, 0x98}, {0xb0, 0x31}, {0xa1, 0x6b}, {0xb1, 0x2e + (i / 4) % 2}});
        }
    }
    *frames = (STEPS + 1) * step;
    return w;
}

Samples render_writes(Copl* chip, const std::vector<Write>& writes, uint32_t frames) {
    opl_chip_noise_reset();
    chip->init();
    Samples out(static_cast<size_t>(frames) * 2);
    uint32_t at = 0;
    size_t next = 0;
    while (at < frames) {
        while (next < writes.size() && writes[next].frame <= at) {
            chip->write(writes[next].reg, writes[next].value);
            ++next;
        }
        uint32_t n = std::min(256u, frames - at);
        if (next < writes.size()) n = std::min(n, writes[next].frame - at);
        chip->update(&out[2 * at], static_cast<int>(n));
        at += n;
    }
    return out;
}

// Our own core on what the pieces do not play, against Nuked, at the
// chip's rate and at a sound card's, its writes spaced as Nuked spaces
// them: no further from Nuked than the woody core (which the closeness
// rule chose before), as loud as Nuked, and following Nuked's loudness at
// least as well as late Nuked does. The hi-hat alone is a noise whose
// fine structure hangs on where in its sequence each hit falls: its
// loudness is compared, not its spectrum.
TEST(OplCores, LeanIsAsCloseToNukedAsWoodyOnTheDrumsAndEffects) {
    struct Case {
        const char* what;
        int drums;
        bool melodic;
        int rate;
        bool noise = false;
    };
    constexpr double LEVEL_DB = 0.5;
    const Case cases[] = {
        {"melodic effects", 0, true, SOUND_RATE},  {"bass drum", 0x10, false, SOUND_RATE},
        {"snare", 0x08, false, SOUND_RATE},        {"tom", 0x04, false, SOUND_RATE},
        {"cymbal", 0x02, false, SOUND_RATE},       {"hi-hat", 0x01, false, SOUND_RATE, true},
        {"everything", 0x1f, true, SOUND_RATE},    {"everything", 0x1f, true, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.rate));
        uint32_t frames = 0;
        const std::vector<Write> writes = drums_and_effects(c.rate, c.drums, c.melodic, &frames);
        std::unique_ptr<Copl> nuked(opl_chip_make(OPL_NUKED, c.rate));
        const Samples reference = render_writes(nuked.get(), writes, frames);
        LateOpl late(nuked.get(), static_cast<uint64_t>(c.rate) * 5 / 1000);
        const Distance far = distance(reference, render_writes(&late, writes, frames));
        std::unique_ptr<Copl> woody(opl_chip_make(OPL_WOODY, c.rate));
        LateOpl spaced_woody(woody.get(), 0, NUKED_WRITE_SPACING);
        const Distance bar = distance(reference, render_writes(&spaced_woody, writes, frames));
        std::unique_ptr<Copl> lean(opl_chip_make(OPL_LEAN, c.rate));
        LateOpl spaced_lean(lean.get(), 0, NUKED_WRITE_SPACING);
        const Distance d = distance(reference, render_writes(&spaced_lean, writes, frames));
        std::printf("%-15s %5d Hz: lean %.2f dB, envelope %.3f, level %+.2f dB; woody %.2f dB; late Nuked envelope %.3f\n",
                    c.what, c.rate, d.spectral_db, d.envelope, d.level_db, bar.spectral_db, far.envelope);
        if (!c.noise) {
            EXPECT_LE(d.spectral_db, bar.spectral_db + SPECTRAL_SLACK_DB);
        }
        EXPECT_GE(d.envelope, far.envelope);
        EXPECT_LT(std::fabs(d.level_db), LEVEL_DB);
    }
}

TEST(OplCores, TheNoiseIsTheNativeRandomSequence) {
    // The page's build of the cores draws from our copy; the native one
    // from the C library: the same numbers after the reset.
    opl_chip_noise_reset();
    std::vector<int> ours;
    for (int i = 0; i < 2000; ++i) ours.push_back(zeltox_opl_rand());
    opl_chip_noise_reset();
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(std::rand(), ours[static_cast<size_t>(i)]) << i;
}

TEST(OplCores, TheDefaultIsTheCheapestAsCloseToNukedAsNukedWithLateWrites) {
    bool passes[OPL_CORE_COUNT];
    for (bool& p : passes) p = true;
    for (int n = 1; n <= 4; ++n) {
        const Bytes file = piece(n);
        ASSERT_GT(file.size(), 40u);
        const Samples nuked = render_core(file, OPL_NUKED);
        const Distance late = distance(nuked, render_core(file, OPL_NUKED, LATE_FRAMES));
        std::printf("piece %d: nuked 5 ms late: %.2f dB, envelope %.3f, level %+.2f dB\n", n, late.spectral_db,
                    late.envelope, late.level_db);
        EXPECT_GT(late.spectral_db, 0.1) << "late writes make a difference";
        for (OplCore core : CORES_BY_COST) {
            if (core == OPL_NUKED) continue;
            const Distance d = distance(nuked, render_core(file, core));
            const bool close = d.spectral_db <= late.spectral_db + SPECTRAL_SLACK_DB && d.envelope >= late.envelope;
            std::printf("piece %d: %-5s %.2f dB, envelope %.3f, level %+.2f dB%s\n", n, OPL_CORE_NAMES[core],
                        d.spectral_db, d.envelope, d.level_db, close ? "" : "  (further than late Nuked)");
            passes[core] = passes[core] && close;
        }
    }
    OplCore cheapest = OPL_NUKED;
    for (OplCore core : CORES_BY_COST) {
        if (passes[core]) {
            cheapest = core;
            break;
        }
    }
    EXPECT_EQ(OPL_CORE_NAMES[OPL_CORE_DEFAULT], std::string(OPL_CORE_NAMES[cheapest]));
}

}  // namespace
