// An OPL2 that only records what is written to it, and when, for the
// sequencer's tests; and the notes those writes start and stop.
#pragma once
#include <adplug/opl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/cmf_sequencer.h"

struct OplWrite {
    uint64_t at;  // samples since the start
    int reg, value;
};

class RecordingOpl : public Copl {
public:
    uint64_t now = 0;
    std::vector<OplWrite> writes;
    void write(int reg, int value) override { writes.push_back({now, reg, value}); }
    void init() override { writes.push_back({now, -1, 0}); }
};

struct NoteEvent {
    uint64_t at;
    int channel;  // OPL channel 0..8
    bool on;
    int note;  // MIDI note the frequency is nearest to
    bool operator==(const NoteEvent& o) const {
        return at == o.at && channel == o.channel && on == o.on && note == o.note;
    }
};

// The MIDI note nearest to an F-number and block.
inline int note_of(int fnum, int block) {
    const double hz = fnum * static_cast<double>(SOUND_RATE) / std::exp2(20 - block);
    return static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440.0)));
}

// Key-on and key-off moments of the nine channels, from the writes to
// their 0xA0 and 0xB0 registers.
inline std::vector<NoteEvent> note_events(const std::vector<OplWrite>& writes) {
    std::vector<NoteEvent> out;
    int fnum_low[9] = {}, key[9] = {};
    for (const OplWrite& w : writes) {
        if (w.reg >= 0xA0 && w.reg <= 0xA8) fnum_low[w.reg - 0xA0] = w.value;
        if (w.reg < 0xB0 || w.reg > 0xB8) continue;
        const int c = w.reg - 0xB0;
        const int now_on = (w.value >> 5) & 1;
        const int fnum = ((w.value & 3) << 8) | fnum_low[c];
        if (now_on != key[c]) out.push_back({w.at, c, now_on == 1, note_of(fnum, (w.value >> 2) & 7)});
        key[c] = now_on;
    }
    return out;
}

// Runs the sequencer for at most samples, stepping tick by tick as the
// mixer does; returns the samples that passed.
inline uint64_t run_for(CmfSequencer* s, RecordingOpl* opl, uint64_t samples) {
    uint64_t passed = 0;
    while (passed < samples) {
        uint64_t n = cmf_samples_to_tick(s);
        if (n > samples - passed) n = samples - passed;
        opl->now += n;  // the tick's events happen at its end
        cmf_advance(s, opl, static_cast<uint32_t>(n));
        passed += n;
    }
    return passed;
}
