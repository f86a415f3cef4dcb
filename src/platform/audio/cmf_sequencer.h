// The FM driver stand-in's sequencer: the music block of a Creative Music
// File played on an OPL2 through AdPlug's Copl interface. Time is counted in
// samples of the mixer's rate; a clock tick falls every divisor x rate /
// 1193180 samples, exactly, without drift.
#pragma once
#include <cstdint>

#include "platform/audio/sound_stand_in.h"

class Copl;

constexpr int CMF_INSTRUMENT_BYTES = 16;
constexpr int CMF_MAX_INSTRUMENTS = 128;
constexpr int OPL_VOICES = 9;
constexpr int OPL_MELODIC_VOICES_IN_RHYTHM_MODE = 6;
constexpr uint32_t PIT_HZ = 1193180;

struct CmfChannel {
    uint8_t program;
};

struct CmfVoice {
    bool on;          // key held
    uint8_t channel;  // MIDI channel of the note
    uint8_t note;
    uint32_t age;    // when the note started or stopped, for allocation
    int instrument;  // loaded into the operators; -1 none, -2 the default
};

struct CmfSequencer {
    // The music block, from its first event to the end of the buffer.
    uint8_t music[MUSIC_DATA_LIMIT];
    uint32_t size;
    uint32_t pos;
    uint8_t running_status;

    uint8_t instruments[CMF_MAX_INSTRUMENTS][CMF_INSTRUMENT_BYTES];
    int instrument_count;  // -1: none handed over, every channel plays the default

    uint32_t rate;        // samples a second; 0 counts as SOUND_RATE
    uint16_t divisor;     // timer divisor of FM_SET_CLOCK
    int transpose;        // semitones, from FM_TRANSPOSE
    int fine_transpose;   // 1/128 semitones, from controllers 0x68/0x69
    uint64_t phase;       // time into the current tick, in 1/PIT_HZ samples
    uint32_t wait_ticks;  // ticks before the next event is due

    bool playing;    // between play and the end of the piece or a stop
    uint8_t marker;  // last non-zero marker (controller 0x66), 0 = none

    bool rhythm;        // controller 0x67: six melodic voices and five drums
    uint8_t drum_bits;  // keyed drums, as in register 0xBD
    CmfChannel channels[16];
    CmfVoice voices[OPL_VOICES];
    uint32_t clock;  // counts note events for the voices' ages
};

// Silences the chip and forgets everything but the instruments and clock.
void cmf_reset(CmfSequencer* s, Copl* opl);

// Takes count 16-byte instrument definitions (at most 128).
void cmf_set_instruments(CmfSequencer* s, const uint8_t* data, int count);

// The samples a second time is counted in (the mixer's rate); the OPL2's
// own rate until set.
void cmf_set_rate(CmfSequencer* s, uint32_t rate);

// Tick rate of 1193180 / divisor ticks per second; 0 counts as 65536.
void cmf_set_clock(CmfSequencer* s, uint16_t divisor);

void cmf_set_transpose(CmfSequencer* s, int semitones);

// Starts the music block (size bytes) from its first event; events due at
// once are played now.
void cmf_play(CmfSequencer* s, Copl* opl, const uint8_t* music, uint32_t size);

// Releases every note; the piece does not go on.
void cmf_stop(CmfSequencer* s, Copl* opl);

// Samples until the next clock tick (at least 1); advance by no more.
uint32_t cmf_samples_to_tick(const CmfSequencer* s);

// Lets samples pass (no more than cmf_samples_to_tick), playing the events
// of a tick that falls at their end.
void cmf_advance(CmfSequencer* s, Copl* opl, uint32_t samples);
