// The four arrangements. Public-domain melodies, arranged here for the nine
// OPL2 voices: melody, a second voice, bass, two or three chord notes and
// light drums, never more than nine notes at once. Each piece ends on its
// home chord with a short tail, so the restart at its beginning follows
// naturally.
#include <cstring>

#include "music.h"

namespace {

constexpr int BAR3 = 3 * BEAT;
constexpr int BAR4 = 4 * BEAT;

// Bass from chord spans. Pattern characters, one per step: 'R' root,
// 'F' fifth, 'O' root an octave up, 'T' third, '.' nothing.
void bass(Song& s, const std::vector<ChordSpan>& spans, const char* pattern, int step, int velocity, int gate) {
    const int n = static_cast<int>(std::strlen(pattern));
    for (const ChordSpan& c : spans) {
        const int root = c.root - 12;  // octave 2
        for (int t = 0, i = 0; t < c.length; t += step, i = (i + 1) % n) {
            int key = -1;
            switch (pattern[i]) {
            case 'R': key = root; break;
            case 'F': key = root + c.tones[2]; break;
            case 'O': key = root + 12; break;
            case 'T': key = root + c.tones[1]; break;
            }
            if (key >= 0) add_note(s, CH_BASS, c.start + t, step, key, velocity, gate);
        }
    }
}

// Chord notes from spans, voiced inside [low, low + 12); 'X' plays the
// chord, '.' rests. At most max_tones notes (the lowest ones are dropped
// first from four-note chords, keeping the seventh).
void comp(Song& s, const std::vector<ChordSpan>& spans, const char* pattern, int step, int low, int velocity, int gate,
          int max_tones = 3) {
    const int n = static_cast<int>(std::strlen(pattern));
    for (const ChordSpan& c : spans) {
        int keys[4];
        for (int i = 0; i < c.tone_count; ++i) {
            int k = c.root + c.tones[i];
            while (k < low) k += 12;
            while (k >= low + 12) k -= 12;
            keys[i] = k;
        }
        const int first = c.tone_count > max_tones ? c.tone_count - max_tones : 0;
        for (int t = 0, i = 0; t < c.length; t += step, i = (i + 1) % n)
            if (pattern[i] == 'X')
                for (int k = first; k < c.tone_count; ++k)
                    add_note(s, CH_CHORDS, c.start + t, step, keys[k], velocity, gate);
    }
}

// A second voice: the line of text moved by a number of scale steps
// (positive = down); notes outside the scale move by a minor third.
void harmony(Song& s, uint8_t channel, int at, const char* text, int velocity, int gate, int tonic, const int* scale,
             int steps) {
    Song line{};
    add_line(line, channel, at, text, velocity, gate);
    for (ScoreNote n : line.notes) {
        const int pc = ((n.key - tonic) % 12 + 12) % 12;
        int index = -1;
        for (int d = 0; d < 7; ++d)
            if (scale[d] == pc) index = d;
        int key = n.key - 3;
        if (index >= 0) {
            const int target = index - steps;
            const int octave = target >= 0 ? target / 7 : -((6 - target) / 7);
            key = n.key - pc + scale[((target % 7) + 7) % 7] + 12 * octave;
        }
        n.key = static_cast<uint8_t>(key);
        s.notes.push_back(n);
    }
}

const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};

Song base(const char* title, const char* composer, int bpm) {
    Song s{};
    s.title = title;
    s.composer = composer;
    s.tempo.push_back({0, bpm});
    s.program[CH_MELODY] = INS_LEAD;
    s.program[CH_SECOND] = INS_BELL;
    s.program[CH_BASS] = INS_BASS;
    s.program[CH_CHORDS] = INS_PAD;
    s.program[CH_KICK] = INS_KICK;
    s.program[CH_SNARE] = INS_SNARE;
    s.program[CH_HAT] = INS_HAT;
    return s;
}

// Minuet in G (the one from the notebook for Anna Magdalena Bach),
// for level play: A A' B A.
Song minuet() {
    Song s = base("Menuett in G", "nach J. S. Bach / C. Petzold", 120);
    s.program[CH_MELODY] = INS_PIANO;
    s.program[CH_SECOND] = INS_BELL;
    s.program[CH_CHORDS] = INS_PIZZ;
    const char* a =
        "D5q G4e A4e B4e C5e | D5q G4q G4q | E5q C5e D5e E5e F#5e | G5q G4q G4q |"
        "C5q D5e C5e B4e A4e | B4q C5e B4e A4e G4e | F#4q G4e A4e B4e G4e | A4h. |"
        "D5q G4e A4e B4e C5e | D5q G4q G4q | E5q C5e D5e E5e F#5e | G5q G4q G4q |"
        "C5q D5e C5e B4e A4e | B4q C5e B4e A4e G4e | A4q B4e A4e G4e F#4e | G4h.";
    const char* a_chords = "G/3 G/3 C/3 G/3 Am/3 G/3 D/3 D/3 G/3 G/3 C/3 G/3 Am/3 G/3 D7/3 G/3";
    const char* b =
        "B5q G5e A5e B5e G5e | A5q D5e E5e F#5e D5e | G5q E5e F#5e G5e D5e | C#5q B4e C#5e A4q |"
        "A4e B4e C#5e D5e E5e F#5e | G5q F#5q E5q | F#5q A4q C#5q | D5h. |"
        "D5q G4e F#4e G4q | E5q G4e F#4e G4q | D5q C5q B4q | A4e G4e F#4e G4e A4q |"
        "D4e E4e F#4e G4e A4e B4e | C5q B4q A4q | B4e D5e G4q F#4q | G4h.";
    const char* b_chords = "G/3 D/3 G/3 A7/3 A/3 A7/3 A7/3 D/3 G/3 C/3 G/3 D/3 D/3 Am/3 G/1 D7/2 G/3";

    int at = 0;
    // A: melody with oom-pah-pah.
    add_line(s, CH_MELODY, at, a, 120, 92);
    auto spans = parse_chords(at, a_chords);
    bass(s, spans, "R..", BEAT, 118, 90);
    comp(s, spans, ".XX", BEAT, 55, 100, 60);
    add_drums(s, at, 16, "khh", BEAT);
    at += 16 * BAR3;
    // A': the melody in bells with a voice a sixth below, walking bass.
    add_line(s, CH_MELODY, at, a, 124, 95);
    harmony(s, CH_SECOND, at, a, 100, 95, 67, MAJOR, 5);
    spans = parse_chords(at, a_chords);
    bass(s, spans, "RFO", BEAT, 118, 85);
    comp(s, spans, ".XX", BEAT, 55, 96, 55);
    add_drums(s, at, 16, "khh", BEAT);
    at += 16 * BAR3;
    // B: to D major and back.
    add_line(s, CH_MELODY, at, b, 122, 92);
    spans = parse_chords(at, b_chords);
    bass(s, spans, "R..", BEAT, 118, 90);
    comp(s, spans, ".XX", BEAT, 57, 100, 60);
    add_drums(s, at, 16, "khh", BEAT);
    at += 16 * BAR3;
    // A again, with its second voice a third below.
    add_line(s, CH_MELODY, at, a, 126, 95);
    harmony(s, CH_SECOND, at, a, 96, 95, 67, MAJOR, 2);
    spans = parse_chords(at, a_chords);
    bass(s, spans, "RFO", BEAT, 120, 85);
    comp(s, spans, ".XX", BEAT, 55, 96, 55);
    add_drums(s, at, 15, "khh", BEAT);
    add_drums(s, at + 15 * BAR3, 1, "k..", BEAT);
    at += 16 * BAR3;
    s.end = at + BEAT;
    return s;
}

// In the Hall of the Mountain King (Grieg): four rounds, each faster and
// fuller than the one before, and a closing cadence.
Song mountain_king() {
    Song s = base("In der Halle des Bergkoenigs", "nach Edvard Grieg", 96);
    s.program[CH_MELODY] = INS_PIZZ;
    s.program[CH_SECOND] = INS_PIZZ;
    s.program[CH_BASS] = INS_BASS;
    s.program[CH_CHORDS] = INS_PIZZ;
    const char* theme =
        "B3e C#4e D4e E4e F#4e D4e F#4q | E#4e C#4e E#4q E4e C4e E4q |"
        "B3e C#4e D4e E4e F#4e D4e F#4e B4e | A4e F#4e D4e F#4e A4h |"
        "F#4e G#4e A#4e B4e C#5e A#4e C#5q | B#4e G#4e B#4q B4e G4e B4q |"
        "F#4e G#4e A#4e B4e C#5e A#4e C#5e F#5e | E5e C#5e A#4e C#5e E5h";
    const char* chords = "Bm/4 C#/2 C/2 Bm/4 D/4 F#/4 G#/2 G/2 F#/4 F#7/4";
    const int tempo[4] = {96, 112, 132, 152};
    int at = 0;
    for (int round = 0; round < 4; ++round) {
        if (round > 0) s.tempo.push_back({at, tempo[round]});
        static const uint8_t melody_voice[4] = {INS_PIZZ, INS_LEAD, INS_BRASS, INS_BRASS};
        if (round > 0 && melody_voice[round] != melody_voice[round - 1])
            s.changes.push_back({at, CH_MELODY, melody_voice[round]});
        if (round == 3) s.changes.push_back({at, CH_SECOND, INS_BELL});
        const auto spans = parse_chords(at, chords);
        switch (round) {
        case 0:  // low and stealthy: plucked melody, plucked bass
            add_line(s, CH_MELODY, at, theme, 118, 55);
            bass(s, spans, "R.R.", BEAT, 110, 45);
            add_drums(s, at, 8, "........h.......", BEAT / 4);
            break;
        case 1:  // an octave up, chords on the off-beats
            add_line(s, CH_MELODY, at, theme, 120, 60, 12);
            bass(s, spans, "RRRR", BEAT, 114, 45);
            comp(s, spans, ".X.X", BEAT / 2, 57, 96, 40);
            add_drums(s, at, 8, "k...h...k...h...", BEAT / 4);
            break;
        case 2:  // a plucked double below the melody
            add_line(s, CH_MELODY, at, theme, 122, 70, 12);
            add_line(s, CH_SECOND, at, theme, 104, 70);
            bass(s, spans, "ROFO", BEAT, 118, 50);
            comp(s, spans, ".X.X", BEAT / 2, 57, 100, 40);
            add_drums(s, at, 8, "k.h.s.h.k.h.s.h.", BEAT / 4);
            break;
        default:  // everything, the melody doubled an octave up
            add_line(s, CH_MELODY, at, theme, 126, 75, 12);
            add_line(s, CH_SECOND, at, theme, 100, 75, 24);
            bass(s, spans, "ROFO", BEAT, 122, 55);
            comp(s, spans, "XXXX", BEAT / 2, 57, 104, 40);
            add_drums(s, at, 8, "k.hks.h.k.hks.hs", BEAT / 4);
            break;
        }
        at += 8 * BAR4;
    }
    // Closing: two hammered B minor chords and a held one.
    add_line(s, CH_MELODY, at, "B5q rq B5q rq | B5h rh", 127, 80);
    add_line(s, CH_SECOND, at, "F#5q rq F#5q rq | F#5h rh", 110, 80);
    add_line(s, CH_BASS, at, "B2q rq B2q rq | B1h rh", 124, 80);
    const auto end_chords = parse_chords(at, "Bm/4 Bm/4");
    comp(s, end_chords, "X.X.....", BEAT / 2, 59, 110, 80);
    add_drums(s, at, 1, "o...o...........", BEAT / 4);
    add_drums(s, at + BAR4, 1, "o...............", BEAT / 4);
    at += 2 * BAR4;
    s.end = at;
    return s;
}

// Ode to Joy (Beethoven, ninth symphony): the title music, two verses
// between a short fanfare and a cadence.
Song ode_to_joy() {
    Song s = base("Freude, schoener Goetterfunken", "nach Ludwig van Beethoven", 132);
    s.program[CH_MELODY] = INS_BRASS;
    s.program[CH_SECOND] = INS_HORN;
    const char* tune =
        "F#4q F#4q G4q A4q | A4q G4q F#4q E4q | D4q D4q E4q F#4q | F#4q. E4e E4h |"
        "F#4q F#4q G4q A4q | A4q G4q F#4q E4q | D4q D4q E4q F#4q | E4q. D4e D4h |"
        "E4q E4q F#4q D4q | E4q F#4e G4e F#4q D4q | E4q F#4e G4e F#4q E4q | D4q E4q A3h |"
        "F#4q F#4q G4q A4q | A4q G4q F#4q E4q | D4q D4q E4q F#4q | E4q. D4e D4h";
    const char* chords =
        "D/4 D/2 A/2 D/4 A/4 D/4 D/2 A/2 D/4 A/2 D/2"
        " A/2 D/2 A/2 D/2 A/2 D/2 E7/2 A/2 D/4 D/2 A/2 D/4 A7/2 D/2";
    int at = 0;
    // Fanfare: brass calls over a D chord, then A7 leading in.
    add_line(s, CH_MELODY, at, "D5e. D5s D5e. D5s A5h | F#5q. G5e A5q A4q", 120, 85);
    auto spans = parse_chords(at, "D/4 A7/4");
    bass(s, spans, "R.F.", BEAT, 118, 80);
    comp(s, spans, "X...", BEAT, 57, 100, 95);
    add_drums(s, at, 2, "o...s...o...s.s.", BEAT / 4);
    at += 2 * BAR4;
    // First verse: melody alone over bass, chords and a light beat.
    s.changes.push_back({at, CH_MELODY, INS_LEAD});
    add_line(s, CH_MELODY, at, tune, 122, 92, 12);
    spans = parse_chords(at, chords);
    bass(s, spans, "RF", BEAT, 116, 80);
    comp(s, spans, "X.X.", BEAT, 57, 96, 90);
    add_drums(s, at, 16, "o.h.s.h.", BEAT / 2);
    at += 16 * BAR4;
    // Second verse: brass a third below, walking bass, livelier drums.
    add_line(s, CH_MELODY, at, tune, 126, 92, 12);
    harmony(s, CH_SECOND, at, tune, 104, 92, 62, MAJOR, 2);
    bass(s, spans = parse_chords(at, chords), "ROFO", BEAT, 120, 75);
    comp(s, spans, ".X.X", BEAT, 57, 96, 70);
    add_drums(s, at, 15, "o.hhs.h.o.hos.hh", BEAT / 4);
    add_drums(s, at + 15 * BAR4, 1, "o.h.s.h.o.s.s.ss", BEAT / 4);
    at += 16 * BAR4;
    // Cadence: held tonic with a last fanfare call.
    s.changes.push_back({at, CH_MELODY, INS_BRASS});
    add_line(s, CH_MELODY, at, "A5q D6q F#6q. E6e | D6w", 127, 95);
    add_line(s, CH_SECOND, at, "F#5q A5q A5q. G5e | F#5w", 110, 95);
    spans = parse_chords(at, "D/2 A7/2 D/4");
    bass(s, spans, "R.F.", BEAT, 120, 90);
    comp(s, spans, "X...", BEAT, 57, 100, 95);
    add_drums(s, at, 1, "o...s...o...s.s.", BEAT / 4);
    add_drums(s, at + BAR4, 1, "o...............", BEAT / 4);
    at += 2 * BAR4;
    s.end = at + BEAT;
    return s;
}

// Für Elise (Beethoven): the rondo theme and its C major episode, right
// hand over broken chords in the left, a soft tick on the eighths.
Song fuer_elise() {
    Song s = base("Fuer Elise", "nach Ludwig van Beethoven", 66);
    s.program[CH_MELODY] = INS_PIANO;
    s.program[CH_SECOND] = INS_BELL;
    s.program[CH_BASS] = INS_KEYS;
    constexpr int BAR = 3 * BEAT / 2;  // 3/8
    const char* theme =
        "E5s D#5s E5s B4s D5s C5s | A4e rs C4s E4s A4s | B4e rs E4s G#4s B4s | C5e rs E4s E5s D#5s |"
        "E5s D#5s E5s B4s D5s C5s | A4e rs C4s E4s A4s | B4e rs E4s C5s B4s";
    const char* first_ending = "A4e re E5s D#5s";
    const char* second_ending = "A4e rs B4s C5s D5s";
    const char* episode =
        "E5e. G4s F5s E5s | D5e. F4s E5s D5s | C5e. E4s D5s C5s | B4e rs E4s E5s rs |"
        "rs E5s E6s rs rs D#5s | E5s rs rs D#5s E5s D#5s | E5s D#5s E5s D#5s E5s D#5s";
    // Left hand, one broken chord per bar (0 = the hand rests), each note
    // held to the end of the bar as with the pedal down.
    const int theme_left[8][3] = {{0}, {45, 52, 57}, {40, 52, 56}, {45, 52, 57},
                                  {0}, {45, 52, 57}, {40, 52, 56}, {45, 52, 57}};
    const int episode_left[7][3] = {{48, 55, 60}, {43, 55, 59}, {45, 52, 57}, {40, 52, 64}, {0}, {0}, {0}};
    auto left = [&s](int at, const int(*bars)[3], int count) {
        for (int b = 0; b < count; ++b)
            for (int i = 0; i < 3 && bars[b][i]; ++i)
                add_note(s, CH_BASS, at + b * BAR + i * BEAT / 4, BAR - i * BEAT / 4, bars[b][i], 112);
    };
    auto tick = [&s](int at, int bars) { add_drums(s, at, bars, "khh", BEAT / 2); };

    int at = 0;
    at = add_line(s, CH_MELODY, at, "E5s D#5s", 116, 95);  // upbeat
    for (int pass = 0; pass < 2; ++pass) {
        // Theme twice, then the episode.
        for (int ending = 0; ending < 2; ++ending) {
            left(at, theme_left, 8);
            if (pass > 0 || ending > 0) tick(at, 8);
            at = add_line(s, CH_MELODY, at, theme, 118, 95);
            at = add_line(s, CH_MELODY, at, ending == 0 ? first_ending : second_ending, 118, 95);
        }
        left(at, episode_left, 7);
        tick(at, 4);
        if (pass > 0)  // the second time in thirds
            harmony(s, CH_SECOND, at, "E5e. G4s F5s E5s | D5e. F4s E5s D5s | C5e. E4s D5s C5s", 96, 95, 60, MAJOR, 2);
        at = add_line(s, CH_MELODY, at, episode, 118, 95);
    }
    // The theme a last time, ending on A minor.
    left(at, theme_left, 7);
    tick(at, 7);
    at = add_line(s, CH_MELODY, at, theme, 118, 95);
    add_line(s, CH_MELODY, at, "A4q.", 118, 100);
    add_line(s, CH_SECOND, at, "C4q.", 96, 100);
    add_note(s, CH_BASS, at, 2 * BAR, 33, 116);
    add_note(s, CH_BASS, at, 2 * BAR, 45, 110);
    add_drums(s, at, 1, "k..", BEAT / 2);
    at += 2 * BAR;
    s.end = at;
    return s;
}

}  // namespace

Song music_piece(int piece) {
    switch (piece) {
    case 1: return minuet();
    case 2: return mountain_king();
    case 3: return ode_to_joy();
    case 4: return fuer_elise();
    }
    return Song{};
}
