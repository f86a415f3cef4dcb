// Music pieces ZELO1..4.MSD as Creative Music Files: header, a bank of OPL2
// instruments, and a MIDI-style music block with delta times in clock
// ticks. Note-offs are written as note-ons of velocity 0, which every
// player understands, and without running status.
#include <algorithm>
#include <cstring>

#include "forge.h"
#include "music.h"

namespace {

// OPL2 register values in the file's order: characteristic (0x20),
// level (0x40), attack/decay (0x60), sustain/release (0x80) and wave
// (0xE0), each modulator then carrier, then feedback/connection (0xC0).
struct Patch {
    uint8_t character[2], level[2], attack_decay[2], sustain_release[2], wave[2], feedback;
};

const Patch BANK[INSTRUMENT_COUNT] = {
    // INS_LEAD: FM pair, moderate modulation, sustained, slight feedback.
    {{0x21, 0x21}, {0x1E, 0x04}, {0xF2, 0xF4}, {0x24, 0x26}, {0x00, 0x00}, 0x06},
    // INS_BELL: modulator at 3.5x ratio via mult 7 over carrier mult 2, decaying.
    {{0x07, 0x02}, {0x25, 0x08}, {0xF5, 0xF4}, {0x55, 0x46}, {0x00, 0x00}, 0x04},
    // INS_PIANO: decaying, a little brighter at the start.
    {{0x01, 0x01}, {0x1A, 0x04}, {0xF3, 0xF3}, {0x52, 0x55}, {0x00, 0x00}, 0x0A},
    // INS_BASS: plucked, half-sine carrier for body.
    {{0x01, 0x01}, {0x17, 0x04}, {0xF5, 0xF4}, {0x58, 0x47}, {0x00, 0x01}, 0x0A},
    // INS_PAD: soft, slower attack, sustained, quiet.
    {{0x22, 0x21}, {0x2A, 0x16}, {0x84, 0x74}, {0x14, 0x15}, {0x00, 0x00}, 0x02},
    // INS_BRASS: brighter FM, quick swell.
    {{0x21, 0x21}, {0x16, 0x02}, {0xB4, 0xC4}, {0x13, 0x25}, {0x00, 0x00}, 0x0C},
    // INS_KICK: low sine, fast decay to silence.
    {{0x00, 0x00}, {0x0E, 0x02}, {0xFA, 0xF7}, {0xFF, 0xF8}, {0x00, 0x00}, 0x08},
    // INS_SNARE: full feedback noise on the modulator, short.
    {{0x0F, 0x01}, {0x00, 0x0A}, {0xF8, 0xF8}, {0xF8, 0xF8}, {0x00, 0x00}, 0x0E},
    // INS_HAT: high noise, very short and quiet.
    {{0x0F, 0x0F}, {0x00, 0x0A}, {0xFA, 0xFA}, {0xFA, 0xFA}, {0x00, 0x00}, 0x0E},
    // INS_PIZZ: short plucked string.
    {{0x01, 0x01}, {0x1C, 0x05}, {0xF6, 0xF6}, {0x88, 0x87}, {0x00, 0x00}, 0x08},
    // INS_HORN: INS_BRASS 4.5 dB down.
    {{0x21, 0x21}, {0x16, 0x08}, {0xB4, 0xC4}, {0x13, 0x25}, {0x00, 0x00}, 0x0C},
    // INS_KEYS: INS_PIANO 4.5 dB down.
    {{0x01, 0x01}, {0x1A, 0x0A}, {0xF3, 0xF3}, {0x52, 0x55}, {0x00, 0x00}, 0x0A},
};

int units(const char*& p) {
    int total = 0;
    while (*p) {
        int u = 0;
        switch (*p) {
        case 'w': u = 4 * BEAT; break;
        case 'h': u = 2 * BEAT; break;
        case 'q': u = BEAT; break;
        case 'e': u = BEAT / 2; break;
        case 's': u = BEAT / 4; break;
        default: return total;
        }
        ++p;
        if (*p == '.') {
            u = u * 3 / 2;
            ++p;
        } else if (*p == '3') {
            u = u * 2 / 3;
            ++p;
        }
        total += u;
    }
    return total;
}

// Parses "C#4" at p; returns the MIDI key, or -1.
int pitch(const char*& p) {
    static const int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (*p < 'A' || *p > 'G') return -1;
    int key = SEMITONE[*p - 'A'];
    ++p;
    if (*p == '#') {
        ++key;
        ++p;
    } else if (*p == 'b') {
        --key;
        ++p;
    }
    if (*p < '0' || *p > '8') return -1;
    key += 12 * (*p - '0' + 1);
    ++p;
    return key;
}

}  // namespace

void add_note(Song& song, uint8_t channel, int at, int length, int key, int velocity, int gate) {
    int sounding = length * gate / 100;
    if (sounding < 2) sounding = 2;
    if (key < 12 || key > 108) return;
    song.notes.push_back({at, sounding, channel, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
}

int add_line(Song& song, uint8_t channel, int at, const char* text, int velocity, int gate, int transpose) {
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == '|' || *p == '\n') {
            ++p;
            continue;
        }
        if (*p == 'r') {
            ++p;
            at += units(p);
            continue;
        }
        int keys[6];
        int count = 0;
        for (;;) {
            const int key = pitch(p);
            if (key < 0) return at;  // malformed: stop the line here
            if (count < 6) keys[count++] = key;
            if (*p != '+') break;
            ++p;
        }
        const int length = units(p);
        for (int i = 0; i < count; ++i) add_note(song, channel, at, length, keys[i] + transpose, velocity, gate);
        at += length;
    }
    return at;
}

std::vector<ChordSpan> parse_chords(int at, const char* text) {
    std::vector<ChordSpan> spans;
    static const int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == '|' || *p == '\n') {
            ++p;
            continue;
        }
        if (*p < 'A' || *p > 'G') break;
        ChordSpan c{};
        c.root = 48 + SEMITONE[*p++ - 'A'];
        if (*p == '#') {
            ++c.root;
            ++p;
        } else if (*p == 'b') {
            --c.root;
            ++p;
        }
        if (c.root >= 60) c.root -= 12;
        if (c.root < 48) c.root += 12;
        const char* kind = p;
        while (*p && *p != '/') ++p;
        const auto is = [&](const char* k) {
            return static_cast<size_t>(p - kind) == std::strlen(k) && std::strncmp(kind, k, p - kind) == 0;
        };
        const int major[] = {0, 4, 7}, minor[] = {0, 3, 7}, dom7[] = {0, 4, 7, 10}, min7[] = {0, 3, 7, 10},
                  dim[] = {0, 3, 6}, maj7[] = {0, 4, 7, 11}, sus4[] = {0, 5, 7};
        const int* tones = major;
        int n = 3;
        if (is("m"))
            tones = minor;
        else if (is("7")) {
            tones = dom7;
            n = 4;
        } else if (is("m7")) {
            tones = min7;
            n = 4;
        } else if (is("dim"))
            tones = dim;
        else if (is("maj7")) {
            tones = maj7;
            n = 4;
        } else if (is("sus4"))
            tones = sus4;
        for (int i = 0; i < n; ++i) c.tones[i] = tones[i];
        c.tone_count = n;
        int beats = 0;
        if (*p == '/') {
            ++p;
            while (*p >= '0' && *p <= '9') beats = beats * 10 + (*p++ - '0');
        }
        c.start = at;
        c.length = beats * BEAT;
        at += c.length;
        spans.push_back(c);
    }
    return spans;
}

int add_drums(Song& song, int at, int bars, const char* pattern, int step) {
    const int steps = static_cast<int>(std::strlen(pattern));
    for (int b = 0; b < bars; ++b)
        for (int i = 0; i < steps; ++i, at += step) {
            const char c = pattern[i];
            if (c == 'k' || c == 'o') add_note(song, CH_KICK, at, step, 36, 127);
            if (c == 's') add_note(song, CH_SNARE, at, step, 60, 120);
            if (c == 'h' || c == 'o') add_note(song, CH_HAT, at, step / 2 + 1, 96, 110);
        }
    return at;
}

uint32_t song_ticks(const Song& song, int at) {
    // Each tempo segment before at contributes its length at its tempo.
    uint64_t ticks = 0;
    for (size_t i = 0; i < song.tempo.size(); ++i) {
        const int from = song.tempo[i].at;
        if (from >= at) break;
        int to = at;
        if (i + 1 < song.tempo.size() && song.tempo[i + 1].at < at) to = song.tempo[i + 1].at;
        const uint64_t scaled = static_cast<uint64_t>(to - from) * 60u * MUSIC_TICKS_PER_SECOND;
        const uint64_t per = static_cast<uint64_t>(BEAT) * static_cast<uint64_t>(song.tempo[i].bpm);
        ticks += (scaled + per / 2) / per;
    }
    return static_cast<uint32_t>(ticks);
}

namespace {

struct Event {
    uint32_t tick;
    int order;  // program changes, then note-offs, then note-ons
    uint8_t bytes[3];
    int size;
};

void put16(Bytes& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put_delta(Bytes& out, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = static_cast<uint8_t>(v & 0x7F);
    while (v >>= 7) tmp[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n) out.push_back(tmp[--n]);
}

}  // namespace

Bytes write_cmf(const Song& song) {
    Bytes out(40, 0);
    std::memcpy(out.data(), "CTMF", 4);
    put16(out, 4, 0x0101);
    const int bpm = song.tempo.empty() ? 120 : song.tempo[0].bpm;
    put16(out, 10, static_cast<unsigned>(MUSIC_TICKS_PER_SECOND * 60 / bpm));  // ticks per quarter
    put16(out, 12, MUSIC_TICKS_PER_SECOND);
    // A GCC 12 false positive in std::vector's inlined range insert (optimised
    // builds): each text is inserted with its own length.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    auto text = [&out](const char* s, size_t field) {
        if (!s) return;
        put16(out, field, static_cast<unsigned>(out.size()));
        out.insert(out.end(), s, s + std::strlen(s) + 1);
    };
    text(song.title, 14);
    text(song.composer, 16);
    text("Arrangement fuer OPL2", 18);
#pragma GCC diagnostic pop

    bool used[16] = {};
    for (const ScoreNote& n : song.notes) used[n.channel] = true;
    for (int c = 0; c < 16; ++c) out[20 + c] = used[c] ? 1 : 0;
    put16(out, 36, INSTRUMENT_COUNT);
    put16(out, 38, static_cast<unsigned>(bpm));

    put16(out, 6, static_cast<unsigned>(out.size()));
    for (const Patch& p : BANK) {
        const uint8_t rec[16] = {p.character[0],
                                 p.character[1],
                                 p.level[0],
                                 p.level[1],
                                 p.attack_decay[0],
                                 p.attack_decay[1],
                                 p.sustain_release[0],
                                 p.sustain_release[1],
                                 p.wave[0],
                                 p.wave[1],
                                 p.feedback,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
        out.insert(out.end(), rec, rec + 16);
    }

    std::vector<Event> events;
    for (int c = 0; c < 16; ++c)
        if (used[c]) events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | c), song.program[c], 0}, 2});
    for (const ProgramChange& c : song.changes)
        events.push_back({song_ticks(song, c.at), 0, {static_cast<uint8_t>(0xC0 | c.channel), c.instrument, 0}, 2});
    for (const ScoreNote& n : song.notes) {
        const uint8_t on = static_cast<uint8_t>(0x90 | n.channel);
        const uint32_t start = song_ticks(song, n.start);
        const uint32_t stop = std::max(song_ticks(song, n.start + n.length), start + 1);
        events.push_back({start, 2, {on, n.key, n.velocity}, 3});
        events.push_back({stop, 1, {on, n.key, 0}, 3});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    put16(out, 8, static_cast<unsigned>(out.size()));
    uint32_t now = 0;
    for (const Event& e : events) {
        put_delta(out, e.tick - now);
        now = e.tick;
        out.insert(out.end(), e.bytes, e.bytes + e.size);
    }
    // The tail lets the last notes ring out before the piece ends and the
    // game starts it again.
    const uint32_t end = std::max(song_ticks(song, song.end), now + MUSIC_TAIL_TICKS);
    put_delta(out, end - now);
    const uint8_t end_of_track[3] = {0xFF, 0x2F, 0x00};
    out.insert(out.end(), end_of_track, end_of_track + 3);
    return out;
}

Bytes forge_music(int piece) {
    if (piece < 1 || piece > MUSIC_PIECE_COUNT) return {};
    return write_cmf(music_piece(piece));
}
