// Effects S1..S3.VOC, synthesised, and the voice driver file SCT.DAT.
//
// An effect is a Creative Voice File: the 20-byte signature "Creative
// Voice File" + 0x1A, the header size 0x001A at 20 (also the offset of the
// first data block, which the game reads), version 0x010A at 22 and its
// check word (~version + 0x1234) at 24; then one sound data block (type 1,
// 24-bit length, time constant 256 - 1000000 / rate, pack 0 = 8-bit
// unsigned mono samples) and the terminator block 0.
//
// SCT.DAT, the file our voice driver stand-in accepts:
//   0   3 bytes  "ZX "   the stand-in's mark
//   3   2 bytes  "CT"    what the game checks before calling the driver
//   5   1 byte   layout version, 1
//   6   1 byte   length n of the identifier
//   7   n bytes  "Zeltox voice driver stand-in v1" (ASCII)
//   7+n 1 byte   0
// Nothing in it is executed: the stand-in answers the driver calls itself.
#include <cstring>
#include <vector>

#include "forge.h"

namespace {

constexpr uint8_t TIME_CONSTANT = 211;  // 1000000 / (256 - 211): 22222 Hz
constexpr double RATE = 1000000.0 / (256 - TIME_CONSTANT);
constexpr double PI = 3.14159265358979323846;

// Sine from + and * only, so every machine computes the same bytes.
double sine(double phase) {  // phase in turns
    phase -= static_cast<double>(static_cast<long long>(phase));
    if (phase < 0) phase += 1.0;
    double x = phase * 2 * PI;  // 0..2pi
    double sign = 1;
    if (x > PI) {
        x -= PI;
        sign = -1;
    }
    if (x > PI / 2) x = PI - x;  // 0..pi/2
    const double x2 = x * x;
    // Taylor to x^11: error below 1e-8 on 0..pi/2.
    const double s = x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))));
    return sign * s;
}

// Exponential decay by factor e^(-t/tau) without exp(): repeated squaring
// of a per-sample step would drift, so use a rational approximation.
double decay(double t, double tau) {
    const double x = t / tau;
    return 1.0 / (1 + x + x * x / 2 + x * x * x / 6);
}

struct Voice {
    std::vector<double> samples;
    explicit Voice(double seconds) : samples(static_cast<size_t>(seconds * RATE), 0.0) {}

    // A tone from start for length seconds: the pitch glides from f0 to f1,
    // partials (k + 1) x f with the given amplitudes, attack and decay in
    // seconds, optional vibrato (relative depth), a fade over the last
    // part, and darken > 0 to let the upper partials die away over the tone
    // (the "wah" closing of a muted horn).
    void tone(double start, double length, double f0, double f1, const std::vector<double>& partials, double attack,
              double tau, double vibrato = 0, double gain = 1, double darken = 0) {
        const double fade = length * 0.3 < 0.12 ? length * 0.3 : 0.12;
        const size_t first = static_cast<size_t>(start * RATE);
        const size_t count = static_cast<size_t>(length * RATE);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double t = i / RATE;
            const double u = t / length;
            double f = f0 + (f1 - f0) * u;
            if (vibrato > 0) f *= 1 + vibrato * sine(5.5 * t) * (u < 0.3 ? u / 0.3 : 1);
            phase += f / RATE;
            double v = 0, weight = 1;
            const double closing = 1 - darken * u;
            for (size_t k = 0; k < partials.size(); ++k, weight *= closing)
                v += weight * partials[k] * sine(phase * (k + 1));
            double env = t < attack ? t / attack : decay(t - attack, tau);
            const double left = length - t;
            if (left < fade) env *= left / fade;  // no click at the end
            samples[first + i] += gain * env * v;
        }
    }

    // Scales to the 8-bit range with headroom and writes the Voice File.
    Bytes voc(double peak_level) const {
        double peak = 1e-9;
        for (double s : samples) peak = s > peak ? s : (-s > peak ? -s : peak);
        const double scale = peak_level * 127.0 / peak;
        Bytes out;
        const char signature[] = "Creative Voice File";
        // A GCC 12 false positive in std::vector's inlined range insert (optimised
        // builds): the source range lies inside its array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
        out.insert(out.end(), signature, signature + 19);
#pragma GCC diagnostic pop
        out.push_back(0x1A);
        const uint16_t version = 0x010A;
        const uint16_t check = static_cast<uint16_t>(~version + 0x1234);
        const uint8_t header[6] = {0x1A,
                                   0x00,
                                   version & 0xFF,
                                   version >> 8,
                                   static_cast<uint8_t>(check & 0xFF),
                                   static_cast<uint8_t>(check >> 8)};
        out.insert(out.end(), header, header + 6);
        const uint32_t size = static_cast<uint32_t>(samples.size() + 2);
        out.push_back(1);  // sound data
        out.push_back(static_cast<uint8_t>(size & 0xFF));
        out.push_back(static_cast<uint8_t>((size >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(size >> 16));
        out.push_back(TIME_CONSTANT);
        out.push_back(0);  // 8-bit unsigned
        for (double s : samples) {
            double v = 128 + s * scale;
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            out.push_back(static_cast<uint8_t>(v + 0.5 > 255 ? 255 : v + 0.5));
        }
        out.push_back(0);  // terminator
        return out;
    }
};

double note(int midi) {
    // 440 x 2^((midi - 69) / 12) by repeated semitone steps.
    double f = 440.0;
    const double semitone = 1.0594630943592953;
    for (int k = 69; k < midi; ++k) f *= semitone;
    for (int k = 69; k > midi; --k) f /= semitone;
    return f;
}

const std::vector<double> BRASS = {1.0, 0.7, 0.5, 0.35, 0.22, 0.14, 0.08};
const std::vector<double> MUTED = {1.0, 0.55, 0.3, 0.12, 0.05};

// Poor result: a muted "womp womp", each tone sagging, the last one longer
// with a wobble.
Bytes poor_result() {
    Voice v(0.95);
    v.tone(0.00, 0.26, note(55), note(54), MUTED, 0.02, 0.5, 0, 1, 0.6);
    v.tone(0.28, 0.64, note(53), note(49), MUTED, 0.02, 0.6, 0.012, 1, 0.8);
    return v.voc(0.75);  // low and dense: sounds as loud as the others at less peak
}

// Game start: a rising C major call of four notes, then the held chord.
Bytes game_start() {
    Voice v(1.30);
    const int call[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) v.tone(0.11 * i, 0.14, note(call[i]), note(call[i]), BRASS, 0.008, 0.25, 0, 0.8);
    for (int key : {72, 76, 79, 84})
        v.tone(0.44, 0.84, note(key), note(key), BRASS, 0.012, 0.45, key == 84 ? 0.006 : 0, key == 84 ? 0.7 : 0.45);
    return v.voc(0.9);
}

// Match: a bright "pling", a high bell tone with an inharmonic overtone and
// a quick grace note below.
Bytes match() {
    Voice v(0.32);
    const std::vector<double> bell = {1.0, 0.0, 0.25};
    v.tone(0.00, 0.05, note(88), note(88), bell, 0.002, 0.03, 0, 0.5);
    v.tone(0.035, 0.285, note(95), note(95), bell, 0.002, 0.07, 0, 1.0);
    v.tone(0.035, 0.285, note(95) * 2.76, note(95) * 2.76, {1.0}, 0.002, 0.03, 0, 0.2);
    return v.voc(0.85);
}

}  // namespace

Bytes forge_effect(int number) {
    switch (number) {
    case 1: return poor_result();
    case 2: return game_start();
    case 3: return match();
    }
    return {};
}

Bytes forge_voice_driver() {
    const char identifier[] = "Zeltox voice driver stand-in v1";
    const uint8_t n = static_cast<uint8_t>(sizeof(identifier) - 1);
    Bytes out = {'Z', 'X', ' ', 'C', 'T', 1, n};
    // A GCC 12 false positive in std::vector's inlined range insert (optimised
    // builds): the source range lies inside its array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    out.insert(out.end(), identifier, identifier + n);
#pragma GCC diagnostic pop
    out.push_back(0);
    return out;
}
