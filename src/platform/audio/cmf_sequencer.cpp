// MIDI-style events of a CMF music block on the nine OPL2 voices. Every
// read is checked against the block's size: a cut or hostile block ends the
// piece where it stops making sense.
#include "platform/audio/cmf_sequencer.h"

#include <adplug/opl.h>

#include <cmath>
#include <cstring>

namespace {

// Operator slots of the nine channels: modulator, carrier = modulator + 3.
constexpr uint8_t MODULATOR[OPL_VOICES] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

// In rhythm mode MIDI channels 11..15 play the five drums.
constexpr uint8_t FIRST_DRUM_CHANNEL = 11;
enum Drum : uint8_t { BASS_DRUM, SNARE, TOM, CYMBAL, HI_HAT, DRUM_COUNT };
constexpr uint8_t DRUM_BIT[DRUM_COUNT] = {0x10, 0x08, 0x04, 0x02, 0x01};
// The slot each drum sounds on and the channel whose frequency it takes.
constexpr uint8_t DRUM_SLOT[DRUM_COUNT] = {0x10, 0x14, 0x12, 0x15, 0x11};
constexpr uint8_t DRUM_FREQUENCY_CHANNEL[DRUM_COUNT] = {6, 7, 8, 8, 7};

constexpr uint8_t REG_TEST = 0x01, REG_CHARACTER = 0x20, REG_LEVEL = 0x40, REG_ATTACK = 0x60;
constexpr uint8_t REG_SUSTAIN = 0x80, REG_FNUM = 0xA0, REG_KEY_BLOCK = 0xB0, REG_RHYTHM = 0xBD;
constexpr uint8_t REG_FEEDBACK = 0xC0, REG_WAVE = 0xE0;
constexpr uint8_t WAVE_SELECT_ENABLE = 0x20, KEY_ON = 0x20, RHYTHM_ON = 0x20;

constexpr uint8_t CTRL_MARKER = 0x66, CTRL_RHYTHM = 0x67, CTRL_TRANSPOSE_UP = 0x68, CTRL_TRANSPOSE_DOWN = 0x69;
constexpr uint8_t CTRL_ALL_NOTES_OFF = 0x7B;
constexpr uint8_t META_END_OF_TRACK = 0x2F;

constexpr int DEFAULT_INSTRUMENT = -2;
constexpr int NO_INSTRUMENT = -1;

// A plain organ-like tone for pieces that bring no instruments.
constexpr uint8_t DEFAULT_PATCH[CMF_INSTRUMENT_BYTES] = {0x21, 0x21, 0x1A, 0x04, 0xF2, 0xF2,
                                                         0x34, 0x34, 0x00, 0x00, 0x06};

// Longest variable-length number: four bytes, 28 bits.
constexpr int MAX_NUMBER_BYTES = 4;

void write(Copl* opl, int reg, int value) {
    if (opl != nullptr) opl->write(reg, value);
}

// Reads a variable-length number; false when it runs off the block or is
// longer than four bytes.
bool read_number(CmfSequencer* s, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < MAX_NUMBER_BYTES; ++i) {
        if (s->pos >= s->size) return false;
        const uint8_t b = s->music[s->pos++];
        v = (v << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            *value = v;
            return true;
        }
    }
    return false;
}

const uint8_t* patch_of(const CmfSequencer* s, int instrument) {
    return instrument == DEFAULT_INSTRUMENT ? DEFAULT_PATCH : s->instruments[instrument];
}

// Writes one operator from the modulator (0) or carrier (1) half of a patch.
void load_operator(Copl* opl, uint8_t slot, const uint8_t* patch, int half) {
    write(opl, REG_CHARACTER + slot, patch[0 + half]);
    write(opl, REG_LEVEL + slot, patch[2 + half]);
    write(opl, REG_ATTACK + slot, patch[4 + half]);
    write(opl, REG_SUSTAIN + slot, patch[6 + half]);
    write(opl, REG_WAVE + slot, patch[8 + half] & 0x03);
}

void load_voice(CmfSequencer* s, Copl* opl, int voice, int instrument) {
    if (s->voices[voice].instrument == instrument) return;
    const uint8_t* patch = patch_of(s, instrument);
    load_operator(opl, MODULATOR[voice], patch, 0);
    load_operator(opl, MODULATOR[voice] + 3, patch, 1);
    write(opl, REG_FEEDBACK + voice, patch[10] & 0x0F);
    s->voices[voice].instrument = instrument;
}

// The instrument a channel's notes sound with; NO_INSTRUMENT = silent.
int instrument_of(const CmfSequencer* s, uint8_t channel) {
    if (s->instrument_count < 0) return DEFAULT_INSTRUMENT;
    const int program = s->channels[channel].program;
    return program < s->instrument_count ? program : NO_INSTRUMENT;
}

// F-number and block of a note with both transpositions.
void frequency(const CmfSequencer* s, int note, int* fnum, int* block) {
    const double semitones = note + s->transpose + s->fine_transpose / 128.0 - 69;
    double hz = 440.0 * std::exp2(semitones / 12.0);
    if (hz < 8.0) hz = 8.0;
    // fnum = hz x 2^(20 - block) / 49716, the lowest block that fits 10 bits.
    for (int b = 0; b < 8; ++b) {
        const double f = hz * static_cast<double>(1u << (20 - b)) / SOUND_RATE;
        if (f < 1023.5 || b == 7) {
            const long v = std::lround(f);
            *fnum = static_cast<int>(v > 1023 ? 1023 : v);
            *block = b;
            return;
        }
    }
}

void set_pitch(CmfSequencer* s, Copl* opl, int channel, int note, bool key) {
    int fnum = 0, block = 0;
    frequency(s, note, &fnum, &block);
    write(opl, REG_FNUM + channel, fnum & 0xFF);
    write(opl, REG_KEY_BLOCK + channel, (key ? KEY_ON : 0) | (block << 2) | (fnum >> 8));
}

void key_off_voice(CmfSequencer* s, Copl* opl, int voice) {
    CmfVoice& v = s->voices[voice];
    if (!v.on) return;
    v.on = false;
    v.age = ++s->clock;
    set_pitch(s, opl, voice, v.note, false);
}

int melodic_voices(const CmfSequencer* s) { return s->rhythm ? OPL_MELODIC_VOICES_IN_RHYTHM_MODE : OPL_VOICES; }

// A voice for a new note: the same note again, else the voice released
// longest ago, else the oldest held note is cut.
int pick_voice(CmfSequencer* s, uint8_t channel, uint8_t note) {
    const int count = melodic_voices(s);
    for (int i = 0; i < count; ++i)
        if (s->voices[i].on && s->voices[i].channel == channel && s->voices[i].note == note) return i;
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (!s->voices[i].on && (best < 0 || s->voices[i].age < s->voices[best].age)) best = i;
    if (best >= 0) return best;
    best = 0;
    for (int i = 1; i < count; ++i)
        if (s->voices[i].age < s->voices[best].age) best = i;
    return best;
}

void set_rhythm_register(CmfSequencer* s, Copl* opl) {
    write(opl, REG_RHYTHM, (s->rhythm ? RHYTHM_ON : 0) | s->drum_bits);
}

void drum_on(CmfSequencer* s, Copl* opl, int drum, uint8_t channel, uint8_t note) {
    const int instrument = instrument_of(s, channel);
    if (instrument == NO_INSTRUMENT) return;
    const uint8_t* patch = patch_of(s, instrument);
    const uint8_t slot = DRUM_SLOT[drum];
    if (drum == BASS_DRUM) {
        load_operator(opl, slot, patch, 0);
        load_operator(opl, slot + 3, patch, 1);
        write(opl, REG_FEEDBACK + 6, patch[10] & 0x0F);
    } else {
        // A drum of one operator: the half of the patch matching its slot.
        const bool carrier_slot = slot == 0x14 || slot == 0x15;
        load_operator(opl, slot, patch, carrier_slot ? 1 : 0);
    }
    set_pitch(s, opl, DRUM_FREQUENCY_CHANNEL[drum], note, false);
    s->drum_bits &= static_cast<uint8_t>(~DRUM_BIT[drum]);  // strike again
    set_rhythm_register(s, opl);
    s->drum_bits |= DRUM_BIT[drum];
    set_rhythm_register(s, opl);
}

void note_on(CmfSequencer* s, Copl* opl, uint8_t channel, uint8_t note) {
    if (s->rhythm && channel >= FIRST_DRUM_CHANNEL) {
        drum_on(s, opl, channel - FIRST_DRUM_CHANNEL, channel, note);
        return;
    }
    const int instrument = instrument_of(s, channel);
    if (instrument == NO_INSTRUMENT) return;
    const int voice = pick_voice(s, channel, note);
    key_off_voice(s, opl, voice);
    load_voice(s, opl, voice, instrument);
    CmfVoice& v = s->voices[voice];
    v.on = true;
    v.channel = channel;
    v.note = note;
    v.age = ++s->clock;
    set_pitch(s, opl, voice, note, true);
}

void note_off(CmfSequencer* s, Copl* opl, uint8_t channel, uint8_t note) {
    if (s->rhythm && channel >= FIRST_DRUM_CHANNEL) {
        s->drum_bits &= static_cast<uint8_t>(~DRUM_BIT[channel - FIRST_DRUM_CHANNEL]);
        set_rhythm_register(s, opl);
        return;
    }
    for (int i = 0; i < OPL_VOICES; ++i)
        if (s->voices[i].on && s->voices[i].channel == channel && s->voices[i].note == note) key_off_voice(s, opl, i);
}

void all_notes_off(CmfSequencer* s, Copl* opl) {
    for (int i = 0; i < OPL_VOICES; ++i) key_off_voice(s, opl, i);
    s->drum_bits = 0;
    set_rhythm_register(s, opl);
}

void set_rhythm_mode(CmfSequencer* s, Copl* opl, bool on) {
    if (s->rhythm == on) return;
    all_notes_off(s, opl);
    s->rhythm = on;
    // The drum channels' operators get the drums' patches from now on.
    for (int i = OPL_MELODIC_VOICES_IN_RHYTHM_MODE; i < OPL_VOICES; ++i) s->voices[i].instrument = NO_INSTRUMENT;
    set_rhythm_register(s, opl);
}

void controller(CmfSequencer* s, Copl* opl, uint8_t number, uint8_t value) {
    switch (number) {
    case CTRL_MARKER:
        if (value != 0) s->marker = value;
        break;
    case CTRL_RHYTHM: set_rhythm_mode(s, opl, value != 0); break;
    case CTRL_TRANSPOSE_UP: s->fine_transpose = value; break;
    case CTRL_TRANSPOSE_DOWN: s->fine_transpose = -value; break;
    case CTRL_ALL_NOTES_OFF: all_notes_off(s, opl); break;
    default: break;
    }
}

void end_piece(CmfSequencer* s, Copl* opl) {
    all_notes_off(s, opl);
    s->playing = false;
}

// Skips n bytes; false when the block ends first.
bool skip(CmfSequencer* s, uint32_t n) {
    if (n > s->size - s->pos) return false;
    s->pos += n;
    return true;
}

// Plays one event at pos. False when the piece ends with it.
bool play_event(CmfSequencer* s, Copl* opl) {
    if (s->pos >= s->size) return false;
    uint8_t status = s->music[s->pos];
    if (status & 0x80) {
        ++s->pos;
    } else {
        // A data byte first: the status of the last channel event again.
        if ((s->running_status & 0x80) == 0) return false;
        status = s->running_status;
    }
    if (status == 0xFF) {
        if (s->pos >= s->size) return false;
        const uint8_t type = s->music[s->pos++];
        uint32_t length = 0;
        if (type == META_END_OF_TRACK || !read_number(s, &length)) return false;
        return skip(s, length);
    }
    if (status == 0xF0 || status == 0xF7) {  // system exclusive, with its length
        uint32_t length = 0;
        return read_number(s, &length) && skip(s, length);
    }
    if (status >= 0xF0) {
        // Other system messages carry a fixed number of data bytes.
        const uint32_t size = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
        return skip(s, size);
    }
    s->running_status = status;
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    const uint32_t data_bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (s->size - s->pos < data_bytes) return false;
    const uint8_t d1 = s->music[s->pos] & 0x7F;
    const uint8_t d2 = data_bytes == 2 ? (s->music[s->pos + 1] & 0x7F) : 0;
    s->pos += data_bytes;
    switch (kind) {
    case 0x80: note_off(s, opl, channel, d1); break;
    case 0x90:
        if (d2 == 0)
            note_off(s, opl, channel, d1);
        else
            note_on(s, opl, channel, d1);
        break;
    case 0xB0: controller(s, opl, d1, d2); break;
    case 0xC0: s->channels[channel].program = d1; break;
    default: break;  // aftertouch, pressure, pitch bend: not played
    }
    return true;
}

// Plays every event due now, up to the next one with a delay.
void play_due_events(CmfSequencer* s, Copl* opl) {
    while (s->playing && s->wait_ticks == 0) {
        if (!play_event(s, opl)) {
            end_piece(s, opl);
            return;
        }
        uint32_t delta = 0;
        if (!read_number(s, &delta)) {
            end_piece(s, opl);
            return;
        }
        s->wait_ticks = delta;
    }
}

uint64_t tick_length(const CmfSequencer* s) {
    return static_cast<uint64_t>(s->divisor == 0 ? 65536u : s->divisor) * (s->rate == 0 ? SOUND_RATE : s->rate);
}

}  // namespace

void cmf_reset(CmfSequencer* s, Copl* opl) {
    if (opl != nullptr) opl->init();
    write(opl, REG_TEST, WAVE_SELECT_ENABLE);
    for (int i = 0; i < OPL_VOICES; ++i) {
        // Softest level and fastest release on both operators: silence.
        write(opl, REG_LEVEL + MODULATOR[i], 0x3F);
        write(opl, REG_LEVEL + MODULATOR[i] + 3, 0x3F);
        write(opl, REG_SUSTAIN + MODULATOR[i], 0xFF);
        write(opl, REG_SUSTAIN + MODULATOR[i] + 3, 0xFF);
        write(opl, REG_KEY_BLOCK + i, 0);
        s->voices[i] = {false, 0, 0, 0, NO_INSTRUMENT};
    }
    write(opl, REG_RHYTHM, 0);
    s->playing = false;
    s->rhythm = false;
    s->drum_bits = 0;
    s->marker = 0;
    s->transpose = 0;
    s->fine_transpose = 0;
    s->running_status = 0;
    s->size = s->pos = 0;
    s->clock = 0;
    for (CmfChannel& c : s->channels) c.program = 0;
}

void cmf_set_instruments(CmfSequencer* s, const uint8_t* data, int count) {
    if (count < 0) count = 0;
    if (count > CMF_MAX_INSTRUMENTS) count = CMF_MAX_INSTRUMENTS;
    if (count > 0) std::memcpy(s->instruments, data, static_cast<size_t>(count) * CMF_INSTRUMENT_BYTES);
    s->instrument_count = count;
    for (CmfVoice& v : s->voices) v.instrument = NO_INSTRUMENT;
}

void cmf_set_rate(CmfSequencer* s, uint32_t rate) { s->rate = rate; }

void cmf_set_clock(CmfSequencer* s, uint16_t divisor) { s->divisor = divisor; }

void cmf_set_transpose(CmfSequencer* s, int semitones) { s->transpose = semitones; }

void cmf_play(CmfSequencer* s, Copl* opl, const uint8_t* music, uint32_t size) {
    all_notes_off(s, opl);
    if (size > MUSIC_DATA_LIMIT) size = MUSIC_DATA_LIMIT;
    if (size > 0) std::memcpy(s->music, music, size);
    s->size = size;
    s->pos = 0;
    s->running_status = 0;
    s->phase = 0;
    s->marker = 0;
    s->fine_transpose = 0;
    if (s->rhythm) set_rhythm_mode(s, opl, false);
    for (CmfChannel& c : s->channels) c.program = 0;
    s->playing = true;
    uint32_t delta = 0;
    if (!read_number(s, &delta)) {
        end_piece(s, opl);
        return;
    }
    s->wait_ticks = delta;
    play_due_events(s, opl);
}

void cmf_stop(CmfSequencer* s, Copl* opl) {
    if (s->playing) end_piece(s, opl);
}

uint32_t cmf_samples_to_tick(const CmfSequencer* s) {
    const uint64_t left = tick_length(s) - s->phase;
    return static_cast<uint32_t>((left + PIT_HZ - 1) / PIT_HZ);
}

void cmf_advance(CmfSequencer* s, Copl* opl, uint32_t samples) {
    s->phase += static_cast<uint64_t>(samples) * PIT_HZ;
    const uint64_t length = tick_length(s);
    while (s->phase >= length) {
        s->phase -= length;
        if (!s->playing) continue;
        if (s->wait_ticks > 0) --s->wait_ticks;
        play_due_events(s, opl);
    }
}
