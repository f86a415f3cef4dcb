// The OPL2's signal path in integers: an operator looks its phase up in a
// quarter-wave table of -log2(sin) in 1/256 units, adds its attenuation,
// and turns the sum back through a table of 2^(-x/256): no multiply and no
// floating point, so every machine renders the same samples.
#include "platform/audio/lean_opl.h"

#include <algorithm>
#include <cstddef>

namespace {

// round(-log2(sin((i + 0.5) * pi / 512)) * 256)
constexpr uint16_t LOG_SIN[256] = {
    2137, 1731, 1543, 1419, 1326, 1252, 1190, 1137, 1091, 1050, 1013, 979, 949, 920, 894, 869,
    846, 825, 804, 785, 767, 749, 732, 717, 701, 687, 672, 659, 646, 633, 621, 609,
    598, 587, 576, 566, 556, 546, 536, 527, 518, 509, 501, 492, 484, 476, 468, 461,
    453, 446, 439, 432, 425, 418, 411, 405, 399, 392, 386, 380, 375, 369, 363, 358,
    352, 347, 341, 336, 331, 326, 321, 316, 311, 307, 302, 297, 293, 289, 284, 280,
    276, 271, 267, 263, 259, 255, 251, 248, 244, 240, 236, 233, 229, 226, 222, 219,
    215, 212, 209, 205, 202, 199, 196, 193, 190, 187, 184, 181, 178, 175, 172, 169,
    167, 164, 161, 159, 156, 153, 151, 148, 146, 143, 141, 138, 136, 134, 131, 129,
    127, 125, 122, 120, 118, 116, 114, 112, 110, 108, 106, 104, 102, 100, 98, 96,
    94, 92, 91, 89, 87, 85, 83, 82, 80, 78, 77, 75, 74, 72, 70, 69,
    67, 66, 64, 63, 62, 60, 59, 57, 56, 55, 53, 52, 51, 49, 48, 47,
    46, 45, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30,
    29, 28, 27, 26, 25, 24, 23, 23, 22, 21, 20, 20, 19, 18, 17, 17,
    16, 15, 15, 14, 13, 13, 12, 12, 11, 10, 10, 9, 9, 8, 8, 7,
    7, 7, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2,
    2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
};

// round(1024 * 2^((255 - i) / 256)): the mantissa of 2^(-i/256), its top bit set.
constexpr uint16_t EXP[256] = {
    2042, 2037, 2031, 2026, 2020, 2015, 2010, 2004, 1999, 1993, 1988, 1983, 1977, 1972, 1966, 1961,
    1956, 1951, 1945, 1940, 1935, 1930, 1924, 1919, 1914, 1909, 1904, 1898, 1893, 1888, 1883, 1878,
    1873, 1868, 1863, 1858, 1853, 1848, 1843, 1838, 1833, 1828, 1823, 1818, 1813, 1808, 1803, 1798,
    1794, 1789, 1784, 1779, 1774, 1769, 1765, 1760, 1755, 1750, 1746, 1741, 1736, 1732, 1727, 1722,
    1717, 1713, 1708, 1704, 1699, 1694, 1690, 1685, 1681, 1676, 1672, 1667, 1663, 1658, 1654, 1649,
    1645, 1640, 1636, 1631, 1627, 1623, 1618, 1614, 1609, 1605, 1601, 1596, 1592, 1588, 1584, 1579,
    1575, 1571, 1566, 1562, 1558, 1554, 1550, 1545, 1541, 1537, 1533, 1529, 1525, 1520, 1516, 1512,
    1508, 1504, 1500, 1496, 1492, 1488, 1484, 1480, 1476, 1472, 1468, 1464, 1460, 1456, 1452, 1448,
    1444, 1440, 1436, 1433, 1429, 1425, 1421, 1417, 1413, 1409, 1406, 1402, 1398, 1394, 1391, 1387,
    1383, 1379, 1376, 1372, 1368, 1364, 1361, 1357, 1353, 1350, 1346, 1342, 1339, 1335, 1332, 1328,
    1324, 1321, 1317, 1314, 1310, 1307, 1303, 1300, 1296, 1292, 1289, 1286, 1282, 1279, 1275, 1272,
    1268, 1265, 1261, 1258, 1255, 1251, 1248, 1244, 1241, 1238, 1234, 1231, 1228, 1224, 1221, 1218,
    1214, 1211, 1208, 1205, 1201, 1198, 1195, 1192, 1188, 1185, 1182, 1179, 1176, 1172, 1169, 1166,
    1163, 1160, 1157, 1154, 1150, 1147, 1144, 1141, 1138, 1135, 1132, 1129, 1126, 1123, 1120, 1117,
    1114, 1111, 1108, 1105, 1102, 1099, 1096, 1093, 1090, 1087, 1084, 1081, 1078, 1075, 1072, 1069,
    1066, 1064, 1061, 1058, 1055, 1052, 1049, 1046, 1044, 1041, 1038, 1035, 1032, 1030, 1027, 1024,
};

// Twice the frequency multiplier: 1/2, 1, 2 ... 15.
constexpr uint8_t MULTIPLIER[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// Key scaling by the frequency's top four bits, in 3/4 dB.
constexpr uint8_t KEY_SCALE[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};
// The register's 0, 3, 1.5 and 6 dB an octave as a shift of the 6 dB one.
constexpr uint8_t KEY_SCALE_SHIFT[4] = {8, 1, 2, 0};
// Which of every four counts a fast rate's quarter steps add one.
constexpr uint8_t QUARTER_STEP[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};

constexpr int ATTACK = 0, DECAY = 1, SUSTAIN = 2, RELEASE = 3;
constexpr uint16_t SILENT = 0x1000;  // a waveform's flat part: no output at any attenuation
constexpr uint16_t NEGATIVE = 0x8000;
// At this attenuation even the loudest phase rounds to no output.
constexpr uint16_t INAUDIBLE = 384;
constexpr int TREMOLO_STEPS = 210;
constexpr int MIN_RATE = 1000;
constexpr int RHYTHM_MOD = 12, HIHAT = 13, TOM = 14, SNARE = 16, CYMBAL = 17;

struct Tables {
    uint16_t wave[4][1024];  // level, or SILENT, with NEGATIVE for the lower half
    uint16_t exp2[256];
    // The envelope's step (a shift, 0 = none) by sample kind and rate:
    // row 0 the samples between counts, 1 + trailing zeros of the count
    // (14 = more than twelve) for the others, each by the count's low bits.
    uint8_t shift[15][4][64];
};

Tables make_tables() {
    Tables t{};
    for (int i = 0; i < 1024; ++i) {
        const uint16_t quarter = (i & 0x100) ? LOG_SIN[(i & 0xff) ^ 0xff] : LOG_SIN[i & 0xff];
        const bool lower = (i & 0x200) != 0;
        t.wave[0][i] = static_cast<uint16_t>(quarter | (lower ? NEGATIVE : 0));
        t.wave[1][i] = lower ? SILENT : quarter;
        t.wave[2][i] = quarter;
        t.wave[3][i] = (i & 0x100) ? SILENT : LOG_SIN[i & 0xff];
    }
    for (int i = 0; i < 256; ++i) t.exp2[i] = static_cast<uint16_t>(EXP[i] << 1);
    for (int row = 0; row < 15; ++row) {
        const bool count = row > 0;
        const int add = (row >= 1 && row <= 13) ? row : 0;  // trailing zeros + 1
        for (int low = 0; low < 4; ++low) {
            for (int rate = 4; rate < 64; ++rate) {
                const int hi = rate >> 2, lo = rate & 3;
                int shift = 0;
                if (hi < 12) {
                    if (count) {
                        const int at = hi + add;
                        shift = at == 12 ? 1 : at == 13 ? (lo >> 1) & 1 : at == 14 ? lo & 1 : 0;
                    }
                } else {
                    shift = (hi & 3) + QUARTER_STEP[lo][low];
                    if (shift & 4) shift = 3;
                    if (shift == 0) shift = count ? 1 : 0;
                }
                t.shift[row][low][rate] = static_cast<uint8_t>(shift);
            }
        }
    }
    return t;
}

const Tables& tables() {
    static const Tables t = make_tables();
    return t;
}

int modulator_of(int channel) { return (channel / 3) * 6 + channel % 3; }
int channel_of(int slot) { return (slot / 6) * 3 + slot % 3; }

void set_rate(const LeanOpl& chip, LeanSlot& s) {
    const LeanChannel& ch = chip.channel[channel_of(static_cast<int>(&s - chip.slot))];
    int reg = 0;
    switch (s.stage) {
    case ATTACK: reg = s.ar; break;
    case DECAY: reg = s.dr; break;
    case SUSTAIN: reg = s.hold ? 0 : s.rr; break;
    default: reg = s.rr; break;
    }
    if (reg == 0) {
        s.rate = 0;
        return;
    }
    const int keycode = (ch.block << 1) | ((ch.fnum >> (chip.note_select ? 8 : 9)) & 1);
    int rate = reg * 4 + (s.ksr ? keycode : keycode >> 2);
    if (rate > 63) rate = 60 + (rate & 3);
    s.rate = static_cast<uint8_t>(rate);
}

void set_step(const LeanOpl& chip, LeanSlot& s) {
    const LeanChannel& ch = chip.channel[channel_of(static_cast<int>(&s - chip.slot))];
    int fnum = ch.fnum;
    if (s.vib) {
        int range = (fnum >> 7) & 7;
        const int at = chip.vibrato_pos;
        if ((at & 3) == 0) range = 0;
        else if (at & 1) range >>= 1;
        if (!chip.deep_vibrato) range >>= 1;
        fnum += (at & 4) ? -range : range;
    }
    const uint32_t base = (static_cast<uint32_t>(fnum) << ch.block) >> 1;
    s.step = (base * MULTIPLIER[s.mult]) >> 1;
}

void set_base(const LeanOpl& chip, LeanSlot& s) {
    const LeanChannel& ch = chip.channel[channel_of(static_cast<int>(&s - chip.slot))];
    const int scale = std::max(0, (KEY_SCALE[ch.fnum >> 6] << 2) - ((8 - ch.block) << 5));
    s.base = static_cast<uint16_t>((s.tl << 2) + (scale >> KEY_SCALE_SHIFT[s.ksl]));
}

void settle(const LeanOpl& chip, LeanSlot& s);

void key_on(LeanOpl& chip, LeanSlot& s, uint8_t source) {
    const bool was = s.key != 0;
    s.key |= source;
    if (was) return;
    // From wherever the release has brought it, the attack starts again
    // and the phase from zero.
    s.stage = ATTACK;
    s.phase = 0;
    set_rate(chip, s);
    if (s.rate >= 60) s.env = 0;
    settle(chip, s);
}

void key_off(LeanOpl& chip, LeanSlot& s, uint8_t source) {
    if (s.key == 0) return;
    s.key &= static_cast<uint8_t>(~source);
    if (s.key != 0) return;
    s.stage = RELEASE;
    set_rate(chip, s);
}

void channel_changed(LeanOpl& chip, int c) {
    for (int which = 0; which < 2; ++which) {
        LeanSlot& s = chip.slot[modulator_of(c) + 3 * which];
        set_step(chip, s);
        set_base(chip, s);
        set_rate(chip, s);
    }
}

void write_rhythm(LeanOpl& chip, int value) {
    chip.deep_tremolo = (value >> 7) & 1;
    chip.deep_vibrato = (value >> 6) & 1;
    chip.rhythm = (value >> 5) & 1;
    for (LeanSlot& s : chip.slot) set_step(chip, s);
    constexpr int DRUM_SLOT[5] = {HIHAT, CYMBAL, TOM, SNARE, RHYTHM_MOD};  // bits 0 to 4
    for (int bit = 0; bit < 5; ++bit) {
        const bool on = chip.rhythm && ((value >> bit) & 1);
        const int first = DRUM_SLOT[bit];
        for (int slot : {first, bit == 4 ? first + 3 : -1}) {
            if (slot < 0) continue;
            if (on) key_on(chip, chip.slot[slot], 2);
            else key_off(chip, chip.slot[slot], 2);
        }
    }
}

// The attenuation an operator is heard at: its envelope, its total level
// and key scaling, and the tremolo if it takes it.
inline void set_level(LeanSlot& s, uint16_t tremolo) {
    const uint32_t level = s.env + s.base + (s.am ? tremolo : 0u);
    s.level = static_cast<uint16_t>(level > 511 ? 511 : level);
}

// The envelope's moves that need no step: the end of the attack, the
// sustain level reached, and the bottom of the range, where it stops.
void settle(const LeanOpl& chip, LeanSlot& s) {
    if (s.stage == ATTACK) {
        if (s.env != 0) return;
        s.stage = DECAY;
        set_rate(chip, s);
    }
    if (s.stage == DECAY && (s.env >> 4) == s.sl) {
        s.stage = SUSTAIN;
        set_rate(chip, s);
    }
    if ((s.env & 0x1f8) == 0x1f8) s.env = 511;
}

// A step of shift (1 to 3) of the envelope: the attack closes an eighth
// to a half of the distance to full volume, the others fall 1 to 4 units.
inline void step(const LeanOpl& chip, LeanSlot& s, int shift, uint16_t tremolo) {
    int env = s.env;
    if (s.stage == ATTACK) {
        if (s.rate >= 60) return;  // the instant attack takes no steps
        env += (~env) >> (4 - shift);
    } else {
        if (env == 511) return;
        env += 1 << (shift - 1);
    }
    s.env = static_cast<uint16_t>(env & 0x1ff);
    settle(chip, s);
    set_level(s, tremolo);
}

// The sum stays below 2^13: a flat part is 0x1000 and the attenuation at
// most 511 x 8.
inline int32_t output(const Tables& t, const LeanSlot& s, uint32_t at) {
    const uint16_t w = t.wave[s.wave][at & 0x3ff];
    const uint32_t sum = (w & 0x1fffu) + (static_cast<uint32_t>(s.level) << 3);
    const int32_t o = t.exp2[sum & 0xff] >> (sum >> 8);
    return o ^ -static_cast<int32_t>(w >> 15);  // the lower half: ~o
}

// An operator's sample: its envelope's step, its phase, its output at that
// phase (its own plus modulation, or the rhythm section's).
inline int32_t run_slot(const Tables& t, const LeanOpl& chip, LeanSlot& s, const uint8_t* shifts, uint16_t tremolo,
                        uint32_t at, bool own_phase) {
    const int shift = shifts[s.rate];
    if (shift) step(chip, s, shift, tremolo);
    if (own_phase) at += s.phase >> 9;
    s.phase += s.step;
    s.prev = s.out;
    s.out = s.level >= INAUDIBLE ? 0 : output(t, s, at);
    return s.out;
}

inline bool dead(const LeanSlot& s) { return s.key == 0 && s.env == 511 && s.stage == RELEASE; }

inline int32_t feedback(const LeanSlot& m, int amount) { return amount ? (m.prev + m.out) >> (9 - amount) : 0; }

// The 23-bit noise register after steps of its shift (each taking in bit
// 0 xor bit 14 at the top), up to nine at a time.
constexpr int NOISE_STEPS = 36;

inline uint32_t noise_after(uint32_t n, int steps) {
    while (steps > 0) {
        const int k = std::min(steps, 9);
        const uint32_t in = ((n >> 14) ^ n) & ((1u << k) - 1);
        n = (n >> k) | (in << (23 - k));
        steps -= k;
    }
    return n;
}

// The most samples in a block: the tremolo holds still for 64.
constexpr int BLOCK = 64;

struct Block {
    const uint8_t* shifts[BLOCK];
    uint8_t noise[BLOCK], snare_noise[BLOCK];
    uint16_t tremolo;
};

// Whether an operator gives nothing all through a block: past the point
// where every phase gives zero, and, outside the attack, only falling.
inline bool silent_for_block(const LeanSlot& s) { return s.level >= INAUDIBLE && s.stage != ATTACK; }

// A block of a silent operator: its envelope and its phase go on.
inline void advance(const LeanOpl& chip, LeanSlot& s, const Block& b, int n) {
    for (int i = 0; i < n; ++i) {
        const int shift = b.shifts[i][s.rate];
        if (shift) step(chip, s, shift, b.tremolo);
    }
    s.phase += s.step * static_cast<uint32_t>(n);
    s.prev = s.out = 0;
}

// A sounding channel's sample: both operators, as its connection joins them.
inline int32_t channel_sample(const Tables& t, const LeanOpl& chip, LeanSlot& m, LeanSlot& k, const LeanChannel& ch,
                              const uint8_t* shifts, uint16_t tremolo) {
    const int32_t mo = run_slot(t, chip, m, shifts, tremolo, static_cast<uint32_t>(feedback(m, ch.feedback)), true);
    if (ch.additive) return mo + run_slot(t, chip, k, shifts, tremolo, 0, true);
    return run_slot(t, chip, k, shifts, tremolo, static_cast<uint32_t>(mo), true);
}

// A channel's block, unless both its operators sound: then it is left for
// run_sounding and false.
bool run_channel(const Tables& t, LeanOpl& chip, int c, const Block& b, int32_t* mix, int n) {
    LeanSlot& m = chip.slot[modulator_of(c)];
    LeanSlot& k = chip.slot[modulator_of(c) + 3];
    if (dead(m) && dead(k)) return true;
    const LeanChannel& ch = chip.channel[c];
    const int fb = ch.feedback;
    const bool m_quiet = silent_for_block(m), k_quiet = silent_for_block(k);
    if (!m_quiet && !k_quiet) return false;
    // A silent carrier: the modulator is only heard by itself, through
    // its feedback; in the other connection each operator on its own.
    if (k_quiet && (ch.additive ? m_quiet : m_quiet || fb == 0)) {
        advance(chip, m, b, n);
        advance(chip, k, b, n);
        return true;
    }
    if (k_quiet) {
        int32_t out[BLOCK];
        for (int i = 0; i < n; ++i) {
            out[i] = run_slot(t, chip, m, b.shifts[i], b.tremolo, static_cast<uint32_t>(feedback(m, fb)), true);
        }
        advance(chip, k, b, n);
        if (ch.additive) {
            for (int i = 0; i < n; ++i) mix[i] += out[i];
        }
        return true;
    }
    // The modulator silent (with a sounding carrier, additive or not, it
    // gives the carrier no modulation).
    advance(chip, m, b, n);
    for (int i = 0; i < n; ++i) mix[i] += run_slot(t, chip, k, b.shifts[i], b.tremolo, 0, true);
    return true;
}

// The channels whose operators both sound, two at a time: a modulator's
// feedback makes each sample wait for the one before, and two channels'
// chains side by side keep the processor busy while each waits.
void run_sounding(const Tables& t, LeanOpl& chip, const int* channels, int count, const Block& b, int32_t* mix,
                  int n) {
    int at = 0;
    for (; at + 1 < count; at += 2) {
        const int c1 = channels[at], c2 = channels[at + 1];
        LeanSlot& m1 = chip.slot[modulator_of(c1)];
        LeanSlot& k1 = chip.slot[modulator_of(c1) + 3];
        LeanSlot& m2 = chip.slot[modulator_of(c2)];
        LeanSlot& k2 = chip.slot[modulator_of(c2) + 3];
        const LeanChannel ch1 = chip.channel[c1], ch2 = chip.channel[c2];
        int32_t out[BLOCK];
        for (int i = 0; i < n; ++i) {
            const uint8_t* shifts = b.shifts[i];
            out[i] = channel_sample(t, chip, m1, k1, ch1, shifts, b.tremolo) +
                     channel_sample(t, chip, m2, k2, ch2, shifts, b.tremolo);
        }
        for (int i = 0; i < n; ++i) mix[i] += out[i];
    }
    if (at < count) {
        const int c = channels[at];
        LeanSlot& m = chip.slot[modulator_of(c)];
        LeanSlot& k = chip.slot[modulator_of(c) + 3];
        const LeanChannel ch = chip.channel[c];
        int32_t out[BLOCK];
        for (int i = 0; i < n; ++i) out[i] = channel_sample(t, chip, m, k, ch, b.shifts[i], b.tremolo);
        for (int i = 0; i < n; ++i) mix[i] += out[i];
    }
}

void run_rhythm(const Tables& t, LeanOpl& chip, const Block& b, int32_t* mix, int n) {
    LeanSlot& m = chip.slot[RHYTHM_MOD];
    LeanSlot& k = chip.slot[RHYTHM_MOD + 3];
    LeanSlot& hihat = chip.slot[HIHAT];
    LeanSlot& cymbal = chip.slot[CYMBAL];
    const LeanChannel& ch = chip.channel[6];
    for (int i = 0; i < n; ++i) {
        const uint8_t* shifts = b.shifts[i];
        // Bass drum: a melodic channel heard through its carrier only.
        const int32_t mo = run_slot(t, chip, m, shifts, b.tremolo, static_cast<uint32_t>(feedback(m, ch.feedback)), true);
        int32_t sum = run_slot(t, chip, k, shifts, b.tremolo, ch.additive ? 0 : static_cast<uint32_t>(mo), true);
        // The others take no modulation; three take their phase from bits
        // of the hi-hat's and the cymbal's and from the noise.
        const uint32_t hh = hihat.phase >> 9, cy = cymbal.phase >> 9;
        const uint32_t mix_bit = (((hh >> 2) ^ (hh >> 7)) | ((hh >> 3) ^ (cy >> 5)) | ((cy >> 3) ^ (cy >> 5))) & 1;
        const uint32_t bit8 = (hh >> 8) & 1;
        const uint32_t hihat_at = (mix_bit << 9) | ((mix_bit ^ b.noise[i]) ? 0xd0 : 0x34);
        const uint32_t snare_at = (bit8 << 9) | ((bit8 ^ b.snare_noise[i]) << 8);
        const uint32_t cymbal_at = (mix_bit << 9) | 0x100;
        sum += run_slot(t, chip, hihat, shifts, b.tremolo, hihat_at, false);
        sum += run_slot(t, chip, chip.slot[TOM], shifts, b.tremolo, 0, true);
        sum += run_slot(t, chip, chip.slot[SNARE], shifts, b.tremolo, snare_at, false);
        sum += run_slot(t, chip, cymbal, shifts, b.tremolo, cymbal_at, false);
        mix[i] += 2 * sum;
    }
}

// n chip samples (at most to the tremolo's next step) into mix.
void run_block(LeanOpl& chip, int32_t* mix, int n) {
    const Tables& t = tables();
    Block b;
    for (int i = 0; i < n; ++i) {
        int row = 0;
        if ((chip.timer + static_cast<uint32_t>(i)) & 1) {
            ++chip.eg_timer;
            const int zeros = chip.eg_timer == 0 ? 14 : __builtin_ctz(chip.eg_timer);
            row = zeros > 12 ? 14 : zeros + 1;
        }
        b.shifts[i] = t.shift[row][chip.eg_timer & 3];
        // The noise register steps once for each of the 36 operator slots
        // a sample (an OPL3's count); the hi-hat reads it at the 14th,
        // the snare at the 17th. Nobody hears it outside the rhythm
        // section, where it rests.
        if (chip.rhythm) {
            b.noise[i] = static_cast<uint8_t>(noise_after(chip.noise, HIHAT) & 1);
            b.snare_noise[i] = static_cast<uint8_t>(noise_after(chip.noise, SNARE) & 1);
            chip.noise = noise_after(chip.noise, NOISE_STEPS);
        }
    }
    const int tp = chip.tremolo_pos;
    b.tremolo = static_cast<uint16_t>((tp < TREMOLO_STEPS / 2 ? tp : TREMOLO_STEPS - tp) >> (chip.deep_tremolo ? 2 : 4));
    for (LeanSlot& s : chip.slot) {
        settle(chip, s);
        set_level(s, b.tremolo);
    }
    std::fill(mix, mix + n, 0);
    const int melodic = chip.rhythm ? 6 : 9;
    int sounding[9];
    int count = 0;
    for (int c = 0; c < melodic; ++c) {
        if (!run_channel(t, chip, c, b, mix, n)) sounding[count++] = c;
    }
    run_sounding(t, chip, sounding, count, b, mix, n);
    if (chip.rhythm) run_rhythm(t, chip, b, mix, n);
    const uint32_t before = chip.timer;
    chip.timer += static_cast<uint32_t>(n);
    if ((before >> 6) != (chip.timer >> 6)) chip.tremolo_pos = static_cast<uint8_t>((tp + 1) % TREMOLO_STEPS);
    if ((before >> 10) != (chip.timer >> 10)) {
        chip.vibrato_pos = static_cast<uint8_t>((chip.vibrato_pos + 1) & 7);
        for (LeanSlot& s : chip.slot) {
            if (s.vib) set_step(chip, s);
        }
    }
}

// m chip samples into out, in blocks that end at the tremolo's steps.
void run_samples(LeanOpl& chip, int32_t* out, int m) {
    while (m > 0) {
        const int n = std::min(m, BLOCK - static_cast<int>(chip.timer & (BLOCK - 1)));
        run_block(chip, out, n);
        out += n;
        m -= n;
    }
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void lean_opl_reset(LeanOpl* chip, int rate) {
    *chip = LeanOpl{};
    for (LeanSlot& s : chip->slot) {
        s.env = 511;
        s.stage = RELEASE;
    }
    chip->noise = 1;
    // Far below any sound card's, a rate would need more chip samples a
    // frame than one render keeps.
    chip->rate = rate >= MIN_RATE ? rate : LEAN_OPL_RATE;
    chip->step_frac = (static_cast<uint64_t>(LEAN_OPL_RATE) << 32) / static_cast<uint64_t>(chip->rate);
    chip->frac = uint64_t{1} << 32;  // the first frame takes a chip sample
    for (LeanSlot& s : chip->slot) {
        set_rate(*chip, s);
        set_step(*chip, s);
        set_base(*chip, s);
    }
}

void lean_opl_write(LeanOpl* chip, int reg, int value) {
    LeanOpl& c = *chip;
    value &= 0xff;
    if (reg < 0 || reg > 0xff) return;
    const int group = reg & 0xe0, offset = reg & 0x1f;
    if ((group >= 0x20 && group <= 0x80) || group == 0xe0) {
        if ((offset & 7) > 5 || offset > 0x15) return;
        LeanSlot& s = c.slot[(offset >> 3) * 6 + (offset & 7)];
        switch (group) {
        case 0x20:
            s.am = (value >> 7) & 1;
            s.vib = (value >> 6) & 1;
            s.hold = (value >> 5) & 1;
            s.ksr = (value >> 4) & 1;
            s.mult = value & 15;
            set_step(c, s);
            set_rate(c, s);
            break;
        case 0x40:
            s.ksl = static_cast<uint8_t>(value >> 6);
            s.tl = value & 63;
            set_base(c, s);
            break;
        case 0x60:
            s.ar = static_cast<uint8_t>(value >> 4);
            s.dr = value & 15;
            set_rate(c, s);
            break;
        case 0x80:
            s.sl = static_cast<uint8_t>(value >> 4);
            if (s.sl == 15) s.sl = 31;  // the top step is the bottom of the range
            s.rr = value & 15;
            set_rate(c, s);
            break;
        default: s.wave = value & 3; break;
        }
        return;
    }
    if (reg == 0x08) {
        c.note_select = (value >> 6) & 1;
        for (LeanSlot& s : c.slot) set_rate(c, s);
        return;
    }
    if (reg == 0xbd) {
        write_rhythm(c, value);
        return;
    }
    const int ch = reg & 0x0f;
    if (ch > 8) return;
    LeanChannel& channel = c.channel[ch];
    switch (reg & 0xf0) {
    case 0xa0:
        channel.fnum = static_cast<uint16_t>((channel.fnum & 0x300) | value);
        channel_changed(c, ch);
        break;
    case 0xb0: {
        channel.fnum = static_cast<uint16_t>((channel.fnum & 0xff) | ((value & 3) << 8));
        channel.block = (value >> 2) & 7;
        channel_changed(c, ch);
        for (int which = 0; which < 2; ++which) {
            LeanSlot& s = c.slot[modulator_of(ch) + 3 * which];
            if (value & 0x20) key_on(c, s, 1);
            else key_off(c, s, 1);
        }
        break;
    }
    case 0xc0:
        channel.feedback = (value >> 1) & 7;
        channel.additive = value & 1;
        break;
    default: break;
    }
}

void lean_opl_render(LeanOpl* chip, int16_t* stereo, int frames) {
    LeanOpl& c = *chip;
    constexpr uint64_t ONE = uint64_t{1} << 32;
    constexpr int CHIP_SAMPLES = 512;
    int32_t buf[CHIP_SAMPLES];
    while (frames > 0) {
        if (c.rate == LEAN_OPL_RATE) {
            const int n = std::min(frames, CHIP_SAMPLES);
            run_samples(c, buf, n);
            for (int i = 0; i < n; ++i) stereo[2 * i] = stereo[2 * i + 1] = clamp16(buf[i]);
            stereo += 2 * n;
            frames -= n;
            continue;
        }
        // The chip samples the next frames reach, as many frames as the
        // buffer holds theirs: all rendered before the interpolation, so
        // that a write between two calls takes effect at the next one.
        int n = 0, needed = 0;
        uint64_t frac = c.frac;
        while (n < frames) {
            const int reach = static_cast<int>(frac >> 32);
            if (needed + reach > CHIP_SAMPLES) break;
            needed += reach;
            frac = (frac & (ONE - 1)) + c.step_frac;
            ++n;
        }
        run_samples(c, buf, needed);
        int next = 0;
        for (int i = 0; i < n; ++i) {
            while (c.frac >= ONE) {
                c.before = c.after;
                c.after = clamp16(buf[next++]);
                c.frac -= ONE;
            }
            const int64_t part = static_cast<int64_t>(c.frac >> 16);
            const int32_t v = c.before + static_cast<int32_t>((static_cast<int64_t>(c.after - c.before) * part) >> 16);
            stereo[2 * i] = stereo[2 * i + 1] = static_cast<int16_t>(v);
            c.frac += c.step_frac;
        }
        stereo += 2 * n;
        frames -= n;
    }
}
