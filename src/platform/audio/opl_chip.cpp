// AdPlug's four cores behind one maker. The satoh core emulates two chips
// by default; the stand-in drives one.
#include "platform/audio/opl_chip.h"

#include "platform/audio/lean_opl.h"

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
extern "C" {
#include <adplug/woodyopl.h>
}

#include <cstdint>
#include <cstdlib>

namespace {

// glibc's default generator: an additive lagged Fibonacci sequence over 34
// words seeded by a multiplicative one, its first 310 values dropped.
constexpr int LAG_LONG = 31, LAG_SHORT = 3, WARM_UP = 310;

struct Noise {
    int32_t r[LAG_LONG];
    int front, rear;
};

Noise noise;

int32_t next_noise() {
    const int32_t v =
        static_cast<int32_t>(static_cast<uint32_t>(noise.r[noise.front]) + static_cast<uint32_t>(noise.r[noise.rear]));
    noise.r[noise.front] = v;
    noise.front = (noise.front + 1) % LAG_LONG;
    noise.rear = (noise.rear + 1) % LAG_LONG;
    return static_cast<int32_t>(static_cast<uint32_t>(v) >> 1);
}

void seed_noise(uint32_t seed) {
    noise.r[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
    for (int i = 1; i < LAG_LONG; ++i) {
        // 16807 x r mod (2^31 - 1), without overflow.
        const int64_t word = noise.r[i - 1];
        int64_t v = (16807 * (word % 127773)) - (2836 * (word / 127773));
        if (v < 0) v += 2147483647;
        noise.r[i] = static_cast<int32_t>(v);
    }
    noise.front = LAG_SHORT;
    noise.rear = 0;
    for (int i = 0; i < WARM_UP; ++i) next_noise();
}

// The woody core, driven as one OPL2 with stereo 16-bit output. The core
// runs a released channel until both its operators have faded 160 dB, long
// after the last sample they changed. A channel whose two operators are
// released (or off) and can give nothing but zero until the next write is
// parked: the core sees both as off, and their release goes on here with
// the core's own arithmetic, envelope only, block by block as the core
// would run it. Any write first puts the parked channels back as they would
// stand, so every sample is the one the core alone would give.
class WoodyChip : public Copl {
public:
    explicit WoodyChip(int rate) : rate_(rate) { init(); }

    void write(int reg, int val) override {
        restore_all();
        chip_.adlib_write(static_cast<Bitu>((currChip << 8) | reg), static_cast<Bit8u>(val));
        retire_quiet();
    }

    void init() override {
        chip_.adlib_init(static_cast<Bit32u>(rate_), 2, 2);
        // As the core's own step per sample, which it keeps where we
        // cannot read it.
        generator_add_ = static_cast<Bit32u>(INTFREQU * FIXEDPT / rate_);
        for (Parked& p : parked_) p.on = false;
        currChip = 0;
        currType = TYPE_OPL2;
    }

    void update(short* buf, int samples) override {
        chip_.adlib_getsample(buf, samples);
        for (int c = 0; c < OPL2_CHANNELS; ++c) {
            if (parked_[c].on) release_block(c, samples);
        }
        retire_quiet();
    }

private:
    static constexpr int OPL2_CHANNELS = 9;
    // |output| <= step_amp x vol x 16384 (waveform) x 65536 (tremolo) / 16,
    // the same product the core rounds: below 1 it truncates to 0. A
    // released amplitude only falls, and vol only changes by a write.
    static constexpr double OUTPUT_BOUND = 16384.0 * 65536.0 / 16.0;
    static constexpr double RELEASED_AMP = 0.00000001;  // where the core turns an operator off

    struct Parked {
        bool on;
        op_type op[2];  // modulator, carrier: as the core would hold them
    };

    op_type& core_op(int channel, int which) { return chip_.op[channel + which * OPL2_CHANNELS]; }

    static bool quiet(const op_type& op) {
        if (op.act_state != OP_ACT_OFF || op.cval != 0 || op.lastcval != 0) return false;
        if (op.op_state == OF_TYPE_OFF) return true;
        return op.op_state == OF_TYPE_REL && op.amp * op.vol * OUTPUT_BOUND < 1.0 &&
               op.step_amp * op.vol * OUTPUT_BOUND < 1.0;
    }

    bool rhythm_channel(int c) const { return (chip_.adlibreg[ARC_PERC_MODE] & 0x20) != 0 && c >= 6; }

    void retire_quiet() {
        for (int c = 0; c < OPL2_CHANNELS; ++c) {
            if (parked_[c].on || rhythm_channel(c)) continue;
            op_type& m = core_op(c, 0);
            op_type& k = core_op(c, 1);
            if (m.op_state == OF_TYPE_OFF && k.op_state == OF_TYPE_OFF) continue;  // the core skips it already
            if (!quiet(m) || !quiet(k)) continue;
            parked_[c].on = true;
            parked_[c].op[0] = m;
            parked_[c].op[1] = k;
            m.op_state = OF_TYPE_OFF;
            k.op_state = OF_TYPE_OFF;
        }
    }

    void unpark(int c) {
        core_op(c, 0) = parked_[c].op[0];
        core_op(c, 1) = parked_[c].op[1];
        parked_[c].on = false;
    }

    void restore_all() {
        for (int c = 0; c < OPL2_CHANNELS; ++c) {
            if (parked_[c].on) unpark(c);
        }
    }

    // One block of the core's loop on a channel it would still run: each
    // sample both operators take their step of time and a released one its
    // step of envelope; a block (the core's are BLOCKBUF_SIZE samples at
    // most) runs whole once begun.
    void release_block(int c, int samples) {
        Parked& p = parked_[c];
        for (int i = 0; i < samples; ++i) {
            // Both off at a block's start: the core skips the channel itself.
            if (i % BLOCKBUF_SIZE == 0 && p.op[0].op_state == OF_TYPE_OFF && p.op[1].op_state == OF_TYPE_OFF) {
                unpark(c);
                return;
            }
            for (op_type& op : p.op) {
                op.generator_pos += generator_add_;
                if (op.op_state == OF_TYPE_REL) release_step(op);
            }
        }
    }

    static void release_step(op_type& op) {
        if (op.amp > RELEASED_AMP) op.amp *= op.releasemul;
        const Bit32u steps = op.generator_pos / FIXEDPT;
        for (Bit32u s = 0; s < steps; ++s) {
            ++op.cur_env_step;
            if ((op.cur_env_step & op.env_step_r) == 0) {
                if (op.amp <= RELEASED_AMP) {
                    op.amp = 0.0;
                    op.op_state = OF_TYPE_OFF;
                }
                op.step_amp = op.amp;
            }
        }
        op.generator_pos -= steps * FIXEDPT;
    }

    OPLChipClass chip_;
    int rate_;
    Bit32u generator_add_ = 0;
    Parked parked_[OPL2_CHANNELS] = {};
};

// Our own core behind AdPlug's interface.
class LeanChip : public Copl {
public:
    explicit LeanChip(int rate) : rate_(rate) { init(); }
    void write(int reg, int val) override {
        if (currChip == 0) lean_opl_write(&chip_, reg, val);
    }
    void init() override {
        lean_opl_reset(&chip_, rate_);
        currChip = 0;
        currType = TYPE_OPL2;
    }
    void update(short* buf, int samples) override { lean_opl_render(&chip_, buf, samples); }

private:
    LeanOpl chip_;
    int rate_;
};

}  // namespace

extern "C" int zeltox_opl_rand(void) { return next_noise(); }

void opl_chip_noise_reset() {
#ifdef __EMSCRIPTEN__
    seed_noise(1);
#else
    std::srand(1);
    seed_noise(1);
#endif
}

Copl* opl_chip_make(OplCore core, int rate) {
    switch (core) {
    case OPL_NUKED: return new CNemuopl(rate);
    case OPL_SATOH: {
        CEmuopl* chip = new CEmuopl(rate, true, true);
        chip->settype(Copl::TYPE_OPL2);
        return chip;
    }
    case OPL_KEN: return new CKemuopl(rate, true, true);
    case OPL_LEAN: return new LeanChip(rate);
    case OPL_WOODY:
    case OPL_CORE_COUNT: break;
    }
    return new WoodyChip(rate);
}
