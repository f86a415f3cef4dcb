// The audio thread's side: takes the game's commands, runs the sequencer
// and the effect player sample by sample, and mixes both with headroom.
// Time here is samples rendered, never the wall clock.
#include <adplug/opl.h>

#include <cstring>

#include "platform/audio/opl_chip.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/audio/stand_in_shared.h"
#include "platform/audio/voc_player.h"

namespace {

constexpr int CHUNK = 256;  // frames rendered between looks at the commands
// A reset fades the music out over this many frames first, so a ringing
// note is not cut off with a click.
constexpr int RESET_FADE = 256;
// An effect fades in over this many frames; a cut or ended effect's last
// sample decays to zero with a time constant of TAIL_SHIFT bits.
constexpr int FADE_IN = 64;
constexpr int TAIL_SHIFT = 8;
// A piece that has ended still reads as playing for this long after its
// start, so a piece whose events take no time is not restarted on every poll.
constexpr uint64_t MIN_PIECE_FRAMES = 1024;
// After the music this many seconds the chip is not run once its output is
// silent, and a reset needs no fade.
constexpr uint64_t QUIET_SECONDS = 1;
// The music at two thirds of full scale at most, the effects at one third:
// both together never clip.
constexpr int32_t MUSIC_SHARE = 2, EFFECTS_SHARE = 1, SHARES = 3;

struct Engine {
    Copl* opl;
    OplCore core;
    int rate;  // frames a second, of the chip and the output
    uint64_t quiet_frames;
    CmfSequencer sequencer;
    uint64_t piece_generation;
    uint64_t piece_frames;
    bool piece_reported;  // the end (or the stop) is in the status byte
    uint8_t reported_marker;
    int fade;              // frames left of a reset's fade, 0 = none
    bool faded;            // the reset next in the inbox has had its fade
    uint64_t since_music;  // frames since the music last played
    bool chip_silent;      // the chip's last chunk was all zero

    VocPlayer effect;
    uint8_t effect_data[2][VOICE_DATA_LIMIT];  // playing, and the next one
    int effect_slot;
    bool effect_fresh;  // the other slot holds data taken and not yet started
    uint64_t effect_generation;
    bool effect_active;
    bool speaker;
    int fade_in;
    int32_t last[2];
    int32_t tail[2];

    // Commands taken from the game and not yet carried out, with copies of
    // their data.
    std::vector<SoundCommand> inbox;
    size_t inbox_next;
    uint8_t music[MUSIC_DATA_LIMIT];
    uint32_t music_size;
    uint8_t instruments[CMF_MAX_INSTRUMENTS * CMF_INSTRUMENT_BYTES];
    uint32_t voice_size, voice_first;

    int16_t fm_out[CHUNK * 2];
    int32_t voice_out[CHUNK * 2];
};

// Whether a note may still ring: counted in frames, not from the output, so
// the timing of the commands does not depend on whether the chip is run.
bool music_may_ring(const Engine& e) { return e.sequencer.playing || e.since_music < e.quiet_frames || e.fade > 0; }

Engine& engine() {
    static Engine* e = [] {
        Engine* made = new Engine();
        made->core = OPL_CORE_DEFAULT;
        made->rate = SOUND_RATE;
        made->quiet_frames = QUIET_SECONDS * SOUND_RATE;
        made->opl = opl_chip_make(made->core, made->rate);
        made->inbox.reserve(256);
        return made;
    }();
    return *e;
}

// Takes the game's commands when the last ones are all carried out. Never
// waits: when the game holds the lock, the commands come a chunk later.
void take_commands(Engine& e) {
    if (e.inbox_next < e.inbox.size()) return;
    SoundShared& s = sound_shared();
    std::unique_lock<std::mutex> hold(s.lock, std::try_to_lock);
    if (!hold.owns_lock()) return;
    e.inbox.clear();
    e.inbox_next = 0;
    e.inbox.swap(s.commands);
    if (s.music_new) {
        std::memcpy(e.music, s.music, s.music_size);
        e.music_size = s.music_size;
    }
    if (s.instruments_new) std::memcpy(e.instruments, s.instruments, sizeof e.instruments);
    if (s.voice_new) {
        std::memcpy(e.effect_data[1 - e.effect_slot], s.voice, s.voice_size);
        e.voice_size = s.voice_size;
        e.voice_first = s.voice_first;
        e.effect_fresh = true;
    }
    s.music_new = s.instruments_new = s.voice_new = false;
}

void cut_effect(Engine& e) {
    if (!e.effect_active) return;
    e.tail[0] += e.last[0];
    e.tail[1] += e.last[1];
    e.last[0] = e.last[1] = 0;
    e.effect_active = false;
}

// Carries out commands until a reset must first fade the music out.
void carry_out(Engine& e) {
    while (e.fade == 0 && e.inbox_next < e.inbox.size()) {
        const SoundCommand c = e.inbox[e.inbox_next];
        if (c.op == SoundOp::FM_RESET && !e.faded && music_may_ring(e)) {
            e.fade = RESET_FADE;  // the reset follows once faded
            e.faded = true;
            return;
        }
        ++e.inbox_next;
        switch (c.op) {
        case SoundOp::FM_RESET:
            cmf_reset(&e.sequencer, e.opl);
            e.piece_reported = true;
            e.faded = false;
            e.since_music = e.quiet_frames;
            e.chip_silent = true;
            break;
        case SoundOp::FM_STOP:
            cmf_stop(&e.sequencer, e.opl);
            e.piece_reported = true;
            break;
        case SoundOp::FM_CLOCK: cmf_set_clock(&e.sequencer, static_cast<uint16_t>(c.value)); break;
        case SoundOp::FM_TRANSPOSE: cmf_set_transpose(&e.sequencer, c.value); break;
        case SoundOp::FM_INSTRUMENTS: cmf_set_instruments(&e.sequencer, e.instruments, c.value); break;
        case SoundOp::FM_PLAY:
            cmf_play(&e.sequencer, e.opl, e.music, e.music_size);
            e.piece_generation = c.generation;
            e.piece_frames = 0;
            e.piece_reported = false;
            e.reported_marker = 0;
            e.since_music = 0;
            e.chip_silent = false;
            break;
        case SoundOp::VOICE_OUTPUT:
            cut_effect(e);
            // Two outputs taken at once both play the latest data.
            if (e.effect_fresh) e.effect_slot = 1 - e.effect_slot;
            e.effect_fresh = false;
            voc_start(&e.effect, e.effect_data[e.effect_slot], e.voice_size, e.voice_first,
                      static_cast<uint32_t>(e.rate));
            e.effect_generation = c.generation;
            e.effect_active = true;
            e.fade_in = 0;
            break;
        case SoundOp::VOICE_STOP: cut_effect(e); break;
        case SoundOp::VOICE_SPEAKER: e.speaker = c.value != 0; break;
        }
    }
}

// Reports what the chunk just rendered changed in the status words.
void report(Engine& e) {
    SoundShared& s = sound_shared();
    if (!e.piece_reported) {
        if (!e.sequencer.playing && e.piece_frames >= MIN_PIECE_FRAMES) {
            status_settle(s.fm_word, e.piece_generation, 0);
            e.piece_reported = true;
        } else if (e.sequencer.marker != e.reported_marker) {
            // The driver writes a piece's markers into its status byte.
            status_settle(s.fm_word, e.piece_generation, e.sequencer.marker);
            e.reported_marker = e.sequencer.marker;
        }
    }
    if (e.effect_active && voc_done(&e.effect)) {
        cut_effect(e);
        status_settle(s.voice_word, e.effect_generation, 0);
    }
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

// What the chunk's samples do not change: the fade, the sequencer, the
// counts the status is reported from.
void pass_chunk(Engine& e, int n, bool silent) {
    if (e.fade > 0) e.fade -= n;
    if (e.sequencer.playing) {
        cmf_advance(&e.sequencer, e.opl, static_cast<uint32_t>(n));
    }
    e.piece_frames += static_cast<uint64_t>(n);
    e.chip_silent = silent;
    e.since_music = e.sequencer.playing ? 0 : e.since_music + static_cast<uint64_t>(n);
}

// A chunk nobody hears: the effect's frames pass unread, nothing is mixed,
// and a cut effect's tail is gone by the time anything is heard again.
void skip_chunk(Engine& e, int n) {
    if (e.effect_active) {
        const int got = voc_skip(&e.effect, n);
        e.fade_in = e.fade_in + got < FADE_IN ? e.fade_in + got : FADE_IN;
    }
    e.last[0] = e.last[1] = 0;
    e.tail[0] = e.tail[1] = 0;
    pass_chunk(e, n, true);
}

void render_chunk(Engine& e, int16_t* out, int n) {
    SoundShared& s = sound_shared();
    int16_t* fm = e.fm_out;
    int32_t* voice = e.voice_out;
    const bool chip_runs = s.synthesis.load(std::memory_order_relaxed) && (music_may_ring(e) || !e.chip_silent);
    if (!chip_runs && !e.effect_active && e.tail[0] == 0 && e.tail[1] == 0) {
        // Nothing sounds: silence, with no work per sample.
        std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(n));
        pass_chunk(e, n, true);
        return;
    }
    if (chip_runs) {
        e.opl->update(fm, n);
    } else {
        std::memset(fm, 0, sizeof(int16_t) * 2 * n);
    }
    const int32_t music_gain = s.music_volume.load(std::memory_order_relaxed);
    if (!e.effect_active && e.tail[0] == 0 && e.tail[1] == 0 && e.fade <= 0) {
        // The music alone, as the loop below would mix it with no effect,
        // tail or fade: the common case, in one pass the compiler can widen.
        int32_t heard = 0;
        for (int i = 0; i < 2 * n; ++i) {
            const int32_t music = fm[i];
            heard |= music;
            out[i] = clamp16(music * music_gain * MUSIC_SHARE / (SOUND_VOLUME_MAX * SHARES));
        }
        pass_chunk(e, n, heard == 0);
        return;
    }
    int got = 0;
    if (e.effect_active) got = voc_render(&e.effect, voice, n);
    const int32_t effects_gain = e.speaker ? s.effects_volume.load(std::memory_order_relaxed) : 0;
    bool silent = true;
    for (int i = 0; i < n; ++i) {
        int32_t fade = RESET_FADE;
        if (e.fade > 0) fade = e.fade - i;  // down to 1 over the fade
        for (int c = 0; c < 2; ++c) {
            int32_t v = 0;
            if (i < got) {
                v = voice[2 * i + c];
                if (e.fade_in < FADE_IN) v = v * (e.fade_in + 1) / FADE_IN;
                e.last[c] = v;
            }
            v += e.tail[c];
            e.tail[c] -= e.tail[c] >> TAIL_SHIFT;
            if (e.tail[c] > -(1 << TAIL_SHIFT) && e.tail[c] < (1 << TAIL_SHIFT)) e.tail[c] = 0;
            const int32_t music = fm[2 * i + c] * fade / RESET_FADE;
            if (music != 0) silent = false;
            const int32_t mixed =
                (music * music_gain * MUSIC_SHARE + v * effects_gain * EFFECTS_SHARE) / (SOUND_VOLUME_MAX * SHARES);
            out[2 * i + c] = clamp16(mixed);
        }
        if (i < got && e.fade_in < FADE_IN) ++e.fade_in;
    }
    pass_chunk(e, n, silent);
}

// Renders frames into out, or with out null lets them pass unheard; the
// chunks, and so the timing of the commands and the status, are the same.
void run(int16_t* out, int frames) {
    Engine& e = engine();
    int done = 0;
    while (done < frames) {
        take_commands(e);
        carry_out(e);
        int n = frames - done < CHUNK ? frames - done : CHUNK;
        if (e.fade > 0 && n > e.fade) n = e.fade;
        if (e.sequencer.playing) {
            const uint32_t to_tick = cmf_samples_to_tick(&e.sequencer);
            if (static_cast<uint32_t>(n) > to_tick) n = static_cast<int>(to_tick);
        }
        if (out != nullptr)
            render_chunk(e, out + 2 * done, n);
        else
            skip_chunk(e, n);
        report(e);
        done += n;
    }
}

}  // namespace

void sound_engine_set_chip(OplCore core, int rate) {
    Engine& e = engine();
    if (core >= OPL_CORE_COUNT || rate <= 0 || (core == e.core && rate == e.rate)) return;
    delete e.opl;  // first: one of the cores keeps its chip in globals
    e.opl = opl_chip_make(core, rate);
    e.core = core;
    e.rate = rate;
    e.quiet_frames = QUIET_SECONDS * static_cast<uint64_t>(rate);
    sound_engine_reset();
}

OplCore sound_engine_core() { return engine().core; }

int sound_engine_rate() { return engine().rate; }

void sound_engine_reset() {
    Engine& e = engine();
    opl_chip_noise_reset();
    e.inbox.clear();
    e.inbox_next = 0;
    std::memset(&e.sequencer, 0, sizeof e.sequencer);
    e.sequencer.instrument_count = -1;
    cmf_set_rate(&e.sequencer, static_cast<uint32_t>(e.rate));
    cmf_reset(&e.sequencer, e.opl);
    e.piece_generation = 0;
    e.piece_frames = 0;
    e.piece_reported = true;
    e.reported_marker = 0;
    e.fade = 0;
    e.faded = false;
    e.since_music = e.quiet_frames;
    e.chip_silent = true;
    e.effect = {};
    e.effect_active = false;
    e.effect_fresh = false;
    e.speaker = true;
    e.fade_in = FADE_IN;
    e.last[0] = e.last[1] = 0;
    e.tail[0] = e.tail[1] = 0;
    e.music_size = e.voice_size = e.voice_first = 0;
}

uint64_t sound_frames_before_status_change(uint64_t limit) {
    Engine& e = engine();
    SoundShared& s = sound_shared();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!s.commands.empty()) return 0;
    }
    if (e.inbox_next < e.inbox.size() || e.fade > 0 || e.effect_active) return 0;
    if (e.piece_reported) return limit;  // only a call changes the status byte now
    // Run ahead tick by tick, as run() would pass the frames: a piece's end
    // and its markers fall on ticks, and a chunk ends at every tick.
    static CmfSequencer ahead;  // some 22 kB: not on the stack
    ahead = e.sequencer;
    uint64_t frames = 0;
    while (frames < limit) {
        if (ahead.marker != e.reported_marker) return frames;
        if (!ahead.playing) {
            // The end is reported once the piece has lasted its least time.
            const uint64_t least = e.piece_frames < MIN_PIECE_FRAMES ? MIN_PIECE_FRAMES - e.piece_frames : 0;
            return frames > least ? frames : least < limit ? least : limit;
        }
        const uint64_t to_tick = cmf_samples_to_tick(&ahead);
        const uint64_t n = limit - frames < to_tick ? limit - frames : to_tick;
        cmf_advance(&ahead, nullptr, static_cast<uint32_t>(n));
        frames += n;
    }
    return limit;
}

void sound_render(int16_t* out, int frames) { run(out, frames); }

void sound_skip(int frames) { run(nullptr, frames); }
