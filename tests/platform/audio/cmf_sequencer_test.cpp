// The FM driver stand-in's sequencer against a recording OPL2: which notes
// start and stop when, on small music blocks of our own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/recording_opl.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t DIVISOR_100HZ = 11932;  // 1193180 / 100 ticks per second

// The sample at which tick k falls: the first at or after k ticks of
// 1193180 / divisor per second.
uint64_t tick_at(uint64_t k, uint16_t divisor) {
    return static_cast<uint64_t>(std::ceil(k * static_cast<double>(divisor) * SOUND_RATE / PIT_HZ - 1e-9));
}

class CmfTest : public ::testing::Test {
protected:
    std::unique_ptr<CmfSequencer> seq = std::make_unique<CmfSequencer>();
    RecordingOpl opl;

    // A fresh sequencer with the default instrument (none handed over),
    // playing music at 100 ticks per second.
    void play(const Bytes& music, uint16_t divisor = DIVISOR_100HZ, const Bytes* instruments = nullptr,
              int transpose = 0) {
        *seq = {};
        seq->instrument_count = -1;
        cmf_reset(seq.get(), &opl);
        cmf_set_clock(seq.get(), divisor);
        if (instruments != nullptr)
            cmf_set_instruments(seq.get(), instruments->data(), static_cast<int>(instruments->size() / 16));
        cmf_set_transpose(seq.get(), transpose);
        opl.writes.clear();
        cmf_play(seq.get(), &opl, music.data(), static_cast<uint32_t>(music.size()));
    }

    std::vector<NoteEvent> notes() const { return note_events(opl.writes); }
};

const Bytes END = {0x00, 0xFF, 0x2F, 0x00};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(CmfTest, NotesStartAndStopAtTheirTicks) {
    // Delta times before each event: note on at 0, off after 10 ticks by a
    // note-off event, a second note 5 ticks later, off by velocity 0.
    play(cat({{0x00, 0x90, 60, 100}, {10, 0x80, 60, 64}, {5, 0x90, 64, 90}, {20, 0x90, 64, 0}, END}));
    EXPECT_TRUE(seq->playing);
    run_for(seq.get(), &opl, tick_at(100, DIVISOR_100HZ));
    EXPECT_FALSE(seq->playing) << "the end of track ends the piece";
    const std::vector<NoteEvent> expected = {
        {0, 0, true, 60},
        {tick_at(10, DIVISOR_100HZ), 0, false, 60},
        {tick_at(15, DIVISOR_100HZ), 1, true, 64},  // the voice released longest ago
        {tick_at(35, DIVISOR_100HZ), 1, false, 64},
    };
    EXPECT_EQ(notes(), expected);
}

TEST_F(CmfTest, TicksFollowTheClockWithoutDrift) {
    // A note every tick for 500 ticks at 18.2 ticks per second (the slowest
    // clock): the last one falls exactly where 499 ticks end.
    Bytes music = {0x00, 0x90, 60, 100};
    for (int i = 1; i < 500; ++i) music.insert(music.end(), {0x01, 0x90, static_cast<uint8_t>(40 + i % 40), 100});
    music.insert(music.end(), END.begin(), END.end());
    play(music, 65535);
    run_for(seq.get(), &opl, tick_at(499, 65535));
    std::vector<NoteEvent> on;
    for (const NoteEvent& e : notes())
        if (e.on) on.push_back(e);
    ASSERT_EQ(on.size(), 500u);
    EXPECT_EQ(on.back().at, tick_at(499, 65535));
    EXPECT_EQ(on.back().note, 40 + 499 % 40);
    // 499 ticks of 65535 / 1193180 s: 27.4 s of samples.
    EXPECT_NEAR(static_cast<double>(on.back().at) / SOUND_RATE, 499 * 65535.0 / 1193180, 1.0 / SOUND_RATE);
}

TEST_F(CmfTest, RunningStatusAndVelocityZeroNoteOffs) {
    // One status byte for a chord of three, then the three notes released
    // by running-status velocity-0 note-ons, and a program change that
    // takes one data byte under running status too.
    play(cat({{0x00, 0x90, 60, 100, 0x00, 64, 100, 0x00, 67, 100},
              {0x08, 60, 0, 0x00, 64, 0, 0x02, 67, 0},
              {0x00, 0xC1, 3, 0x00, 5, 0x00, 0x91, 72, 100},
              END}));
    run_for(seq.get(), &opl, tick_at(20, DIVISOR_100HZ));
    const uint64_t t8 = tick_at(8, DIVISOR_100HZ), t10 = tick_at(10, DIVISOR_100HZ);
    const std::vector<NoteEvent> expected = {
        {0, 0, true, 60},   {0, 1, true, 64},    {0, 2, true, 67},   {t8, 0, false, 60},
        {t8, 1, false, 64}, {t10, 2, false, 67}, {t10, 3, true, 72}, {t10, 3, false, 72},
    };
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(seq->channels[1].program, 5) << "the second program change ran on the running status";
}

TEST_F(CmfTest, TheOldestNoteIsStolenWhenAllNineSound) {
    Bytes music;
    for (int i = 0; i < 10; ++i)
        music.insert(music.end(), {static_cast<uint8_t>(i == 0 ? 0 : 1), 0x90, static_cast<uint8_t>(50 + i), 100});
    music.insert(music.end(), END.begin(), END.end());
    play(music);
    run_for(seq.get(), &opl, tick_at(12, DIVISOR_100HZ));
    const std::vector<NoteEvent> n = notes();
    // Nine notes on nine voices; the tenth cuts the first on voice 0.
    ASSERT_GE(n.size(), 11u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(n[i], (NoteEvent{tick_at(i, DIVISOR_100HZ), i, true, 50 + i}));
    EXPECT_EQ(n[9], (NoteEvent{tick_at(9, DIVISOR_100HZ), 0, false, 50}));
    EXPECT_EQ(n[10], (NoteEvent{tick_at(9, DIVISOR_100HZ), 0, true, 59}));
}

TEST_F(CmfTest, RhythmModeGivesSixMelodicVoicesAndTheDrums) {
    // Rhythm on, seven melodic notes (the seventh steals, within voices
    // 0..5), then a bass drum on channel 11 and a hi-hat on channel 15.
    Bytes music = {0x00, 0xB0, 0x67, 0x01};
    for (int i = 0; i < 7; ++i) music.insert(music.end(), {0x00, 0x90, static_cast<uint8_t>(60 + i), 100});
    music.insert(music.end(), {0x02, 0x9B, 36, 100, 0x00, 0x9F, 42, 100, 0x03, 0x9B, 36, 0});
    music.insert(music.end(), END.begin(), END.end());
    play(music);
    run_for(seq.get(), &opl, tick_at(10, DIVISOR_100HZ));
    for (const NoteEvent& e : notes()) EXPECT_LT(e.channel, 6) << "a melodic note on a drum channel";
    std::vector<std::pair<uint64_t, int>> rhythm;  // writes to 0xBD
    for (const OplWrite& w : opl.writes)
        if (w.reg == 0xBD) rhythm.push_back({w.at, w.value});
    size_t from = 0;
    while (from < rhythm.size() && rhythm[from].second != 0x20) ++from;
    const uint64_t t2 = tick_at(2, DIVISOR_100HZ), t5 = tick_at(5, DIVISOR_100HZ);
    // Rhythm mode on with no drum; each drum struck by clearing and setting
    // its bit; the bass drum's note-off; the end of the piece.
    const std::vector<std::pair<uint64_t, int>> strikes(rhythm.begin() + static_cast<long>(from), rhythm.end());
    const std::vector<std::pair<uint64_t, int>> expected = {{0, 0x20},  {t2, 0x20}, {t2, 0x30}, {t2, 0x30},
                                                            {t2, 0x31}, {t5, 0x21}, {t5, 0x20}};
    EXPECT_EQ(strikes, expected);
}

TEST_F(CmfTest, TranspositionByTheDriverAndByControllers) {
    struct Case {
        const char* name;
        int driver_semitones;
        Bytes controller;  // before the note
        double semitones;  // expected shift of note 60
    } cases[] = {
        {"none", 0, {}, 0},
        {"driver up an octave", 12, {}, 12},
        {"driver down a fifth", -7, {}, -7},
        {"controller 0x68: 64/128 up", 0, {0x00, 0xB0, 0x68, 64}, 0.5},
        {"controller 0x69: 127/128 down", 0, {0x00, 0xB0, 0x69, 127}, -127 / 128.0},
        {"both", 12, {0x00, 0xB0, 0x68, 32}, 12.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(cat({c.controller, {0x00, 0x90, 60, 100}, END}), DIVISOR_100HZ, nullptr, c.driver_semitones);
        int fnum = -1, block = -1;
        for (const OplWrite& w : opl.writes) {
            if (w.reg == 0xA0) fnum = (fnum & 0x300) | w.value;
            if (w.reg == 0xB0 && (w.value & 0x20)) {
                fnum = (fnum & 0xFF) | ((w.value & 3) << 8);
                block = (w.value >> 2) & 7;
                break;
            }
        }
        ASSERT_GE(block, 0);
        const double hz = fnum * static_cast<double>(SOUND_RATE) / std::exp2(20 - block);
        const double expected = 440 * std::exp2((60 + c.semitones - 69) / 12);
        EXPECT_NEAR(hz, expected, expected * 0.001);
        EXPECT_GE(fnum, 512) << "the lowest block that fits keeps the F-number precise";
    }
}

TEST_F(CmfTest, InstrumentsComeFromTheBlockAndMissingOnesAreSilent) {
    Bytes bank(3 * 16, 0);
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 11; ++b) bank[16 * i + b] = static_cast<uint8_t>(0x10 * (i + 1) + b);
    // Program 2 plays with instrument 2; program 3 has none: silence on
    // that channel while the others play.
    play(cat({{0x00, 0xC0, 2, 0x00, 0xC1, 3}, {0x00, 0x90, 60, 100, 0x00, 0x91, 62, 100, 0x00, 0x92, 64, 100}, END}),
         DIVISOR_100HZ, &bank);
    std::vector<NoteEvent> n;
    for (const NoteEvent& e : notes())
        if (e.on) n.push_back(e);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].note, 60);
    EXPECT_EQ(n[1].note, 64) << "channel 2 plays program 0";
    // Voice 0's operators (slots 0 and 3) and feedback hold instrument 2.
    auto last = [&](int reg) {
        int v = -1;
        for (const OplWrite& w : opl.writes)
            if (w.reg == reg && w.at == 0) v = w.value;
        return v;
    };
    EXPECT_EQ(last(0x20), 0x30);
    EXPECT_EQ(last(0x23), 0x31);
    EXPECT_EQ(last(0x40), 0x32);
    EXPECT_EQ(last(0x43), 0x33);
    EXPECT_EQ(last(0x60), 0x34);
    EXPECT_EQ(last(0x63), 0x35);
    EXPECT_EQ(last(0x80), 0x36);
    EXPECT_EQ(last(0x83), 0x37);
    EXPECT_EQ(last(0xE0), 0x38 & 3);
    EXPECT_EQ(last(0xE3), 0x39 & 3);
    EXPECT_EQ(last(0xC0), 0x3A & 0x0F);
}

TEST_F(CmfTest, HostileMusicEndsOrWaitsButNeverReadsOutside) {
    struct Case {
        const char* name;
        Bytes music;
        bool ends;  // within 1000 ticks
        int notes_on;
    } cases[] = {
        {"nothing", {}, true, 0},
        {"a delta and no event", {0x00}, true, 0},
        {"delta time running off the end", {0x81, 0x80}, true, 0},
        {"delta time of five bytes", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}, true, 0},
        {"note-on cut after its note", {0x00, 0x90, 60}, true, 0},
        {"data byte with no running status", {0x00, 60, 100}, true, 0},
        {"meta event longer than the data", {0x00, 0xFF, 0x01, 0x7F, 'a'}, true, 0},
        {"unknown meta event skipped", cat({{0x00, 0xFF, 0x7F, 0x02, 1, 2, 0x00, 0x90, 60, 100}, END}), true, 1},
        {"system exclusive skipped by its length", cat({{0x00, 0xF0, 0x03, 1, 2, 0xF7, 0x00, 0x90, 60, 100}, END}),
         true, 1},
        {"system exclusive longer than the data", {0x00, 0xF0, 0x7F, 1, 2}, true, 0},
        {"other events skipped", cat({{0x00, 0xA0, 60, 1, 0x00, 0xD0, 5, 0x00, 0xE0, 0, 64, 0x00, 0xF8}, END}), true,
         0},
        {"notes with no time between them", cat({{0x00, 0x90, 60, 1, 0x00, 0x80, 60, 0, 0x00, 0x90, 61, 1}, END}), true,
         2},
        {"a delta of weeks waits", {0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 61, 100}, false, 1},
        {"data bytes with their top bit set taken as data", cat({{0x00, 0x90, 0xBC, 0xE4}, END}), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.music);
        run_for(seq.get(), &opl, tick_at(1000, DIVISOR_100HZ));
        EXPECT_EQ(!seq->playing, c.ends);
        int on = 0;
        for (const NoteEvent& e : notes()) on += e.on ? 1 : 0;
        EXPECT_EQ(on, c.notes_on);
        if (c.ends) {
            for (int v = 0; v < OPL_VOICES; ++v) EXPECT_FALSE(seq->voices[v].on) << "a note held after the end";
        }
    }
}

}  // namespace
