// The music pieces: a small score engine (notes written as text, chords,
// drum patterns, a tempo map) and its Creative Music File writer.
#pragma once
#include <cstdint>
#include <vector>

#include "forge.h"

constexpr int MUSIC_PIECE_COUNT = 4;
constexpr int BEAT = 48;                     // score units per quarter note
constexpr int MUSIC_TICKS_PER_SECOND = 192;  // the file's clock rate

// MIDI channels of the parts. Channel 9 is left alone: players take notes
// there for a General MIDI drum track.
constexpr uint8_t CH_MELODY = 0;
constexpr uint8_t CH_SECOND = 1;
constexpr uint8_t CH_BASS = 2;
constexpr uint8_t CH_CHORDS = 3;
constexpr uint8_t CH_KICK = 4;
constexpr uint8_t CH_SNARE = 5;
constexpr uint8_t CH_HAT = 6;

// Instruments of the bank every file carries (16 bytes each in the file).
enum Instrument : uint8_t {
    INS_LEAD,   // clear, slightly reedy melody voice
    INS_BELL,   // struck, ringing: music box and celesta colours
    INS_PIANO,  // decaying keyboard tone
    INS_BASS,   // plucked bass
    INS_PAD,    // soft sustained chords
    INS_BRASS,  // bright, for fanfares
    INS_KICK,   // short low thump
    INS_SNARE,  // noisy mid crack
    INS_HAT,    // tiny high tick
    INS_PIZZ,   // short plucked strings
    INS_HORN,   // the brass, softer: a second voice under the melody
    INS_KEYS,   // the keyboard tone, softer: accompanying left hand
    INSTRUMENT_COUNT
};

struct ScoreNote {
    int start;   // score units
    int length;  // score units
    uint8_t channel, key, velocity;
};

struct TempoMark {
    int at;   // score units
    int bpm;  // quarter notes per minute from here on
};

struct ProgramChange {
    int at;  // score units
    uint8_t channel, instrument;
};

struct Song {
    const char* title;
    const char* composer;
    std::vector<ScoreNote> notes;
    std::vector<TempoMark> tempo;        // first mark at 0
    uint8_t program[16];                 // instrument of each channel at the start
    std::vector<ProgramChange> changes;  // later instrument changes
    int end;  // score units; the file ends here, and at least MUSIC_TAIL_TICKS after the last note
};

// Silence after the last note-off, for the release of the last notes, so
// that the restart does not cut a ringing chord.
constexpr uint32_t MUSIC_TAIL_TICKS = MUSIC_TICKS_PER_SECOND * 3 / 2;

// Adds a line of notes on a channel from score position at; returns the
// position after its last note. Tokens are separated by spaces; '|' marks
// bars for the reader and is skipped.
//   note:  letter A-G, '#' or 'b', octave (C4 = middle C, MIDI 60), duration
//   chord: notes joined by '+', the duration after the last: "D4+F#4+A4h"
//   rest:  'r' and a duration
//   duration: w h q e s (whole .. sixteenth), each optionally followed by
//          '.' (dotted) or '3' (triplet); several add up: "hq" = 3 beats.
// gate: percent of each note's length that sounds (staccato < 100).
int add_line(Song& song, uint8_t channel, int at, const char* text, int velocity, int gate, int transpose = 0);

struct ChordSpan {
    int start, length;  // score units
    int root;           // MIDI key of the root in octave 3 (48..59)
    int tones[4];       // semitones above the root
    int tone_count;
};

// Parses chord symbols with their length in beats, "D/4 A7/2 Bm/2";
// kinds: major, m, 7, m7, dim, maj7, sus4.
std::vector<ChordSpan> parse_chords(int at, const char* text);

// Adds one note; a gate below 100 shortens it.
void add_note(Song& song, uint8_t channel, int at, int length, int key, int velocity, int gate = 100);

// Drum pattern, one character per step of step units, repeated bars times:
// 'k' kick, 's' snare, 'h' hat, 'o' kick and hat, '.' nothing.
int add_drums(Song& song, int at, int bars, const char* pattern, int step);

// The pieces and their writer.
Song music_piece(int piece);  // 1..4
Bytes write_cmf(const Song& song);

// Score units to the file's clock ticks, through the tempo map.
uint32_t song_ticks(const Song& song, int at);
