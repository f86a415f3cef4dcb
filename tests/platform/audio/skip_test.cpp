// Time nobody hears: sound_skip lets the drivers' status change at the same
// frames as sound_render does, through pieces and effects that end, are cut
// and are started again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "support/sound_files.h"

namespace {

constexpr uint16_t STATUS_SEGMENT = 0x0400;
constexpr uint16_t MUSIC_SEGMENT = 0x0500;
constexpr uint16_t VOICE_SEGMENT = 0x2000;

void put(uint16_t segment, const sound_files::Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) *dos_memory(segment, static_cast<uint16_t>(i)) = bytes[i];
}

DriverRegs call(uint16_t bx, uint16_t ax = 0, uint16_t cx = 0, uint16_t dx = 0) { return {ax, bx, cx, dx, 0, 0}; }

uint16_t status(uint16_t offset) {
    uint8_t v = 0;
    sound_status_read(STATUS_SEGMENT, offset, &v);
    return v;
}

void fm(DriverRegs r) { sound_fm_call(&r); }

void voice(uint16_t bx, uint16_t di = 0) {
    DriverRegs r{0, bx, 0, 0, di, VOICE_SEGMENT};
    sound_voice_call(&r);
}

void start_piece() {
    fm(call(4, static_cast<uint16_t>(1193180 / 1000)));  // 1000 ticks a second
    fm(call(2, 40, 1, MUSIC_SEGMENT));
    fm(call(6, 56, 0, MUSIC_SEGMENT));
}

// The status bytes after each block of a session, the blocks of uneven
// sizes; commands go in between blocks, as the game's calls do.
std::string session(bool heard) {
    headless_reset();
    headless_set_voice_driver(true);
    sound_set_synthesis(heard);
    put(MUSIC_SEGMENT, sound_files::cmf(1000, 1, sound_files::one_note(40)));  // 40 ms
    put(VOICE_SEGMENT, sound_files::voc_tone(600));                            // 60 ms
    fm(call(1, 0, 0, STATUS_SEGMENT));
    voice(3);
    DriverRegs r{0, 5, 0, 0, 2, STATUS_SEGMENT};
    sound_voice_call(&r);
    static int16_t block[2 * 1024];
    const int sizes[] = {1, 37, 256, 255, 1024, 700, 3};
    std::string trace;
    for (int i = 0; i < 120; ++i) {
        if (i % 40 == 0) start_piece();
        if (i % 30 == 5) voice(6, 26);
        if (i == 50) voice(8);     // the effect cut
        if (i == 70) fm(call(8));  // a reset, faded first while a note rings
        if (i == 90) fm(call(7));
        const int n = sizes[i % 7];
        if (heard)
            sound_render(block, n);
        else
            sound_skip(n);
        trace += std::to_string(status(0)) + "," + std::to_string(status(2)) + " ";
    }
    headless_reset();
    return trace;
}

TEST(SoundSkip, TheStatusChangesAtTheSameFramesAsWhenRendered) {
    const std::string heard = session(true);
    EXPECT_EQ(session(false), heard);
    // The session has something to time: pieces and effects that end.
    EXPECT_NE(heard.find("255,255"), std::string::npos) << heard;
    EXPECT_NE(heard.find("0,0"), std::string::npos) << heard;
    EXPECT_NE(heard.find("255,0"), std::string::npos) << heard;
    EXPECT_NE(heard.find("0,255"), std::string::npos) << heard;
}

// The look-ahead the page sleeps by: the status stays as it is for as many
// frames as it says, and (short of its limit) changes within a chunk after.
TEST(SoundLookAhead, TheStatusHoldsForTheFramesItSaysAndNoLonger) {
    // A note from tick 0, a marker 10 ticks on, the end 30 ticks later.
    const sound_files::Bytes marked = {0x00, 0x90, 60, 100, 10, 0xB0, 0x66, 5, 30, 0x90, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* name;
        sound_files::Bytes music;  // empty: no piece is started
        int frames_before;         // skipped after the calls, before the look
        bool effect;
        uint64_t limit;
        uint64_t least, most;  // the look's answer
        uint16_t status_after;  // the FM status byte once the change came
    };
    const Case cases[] = {
        {"nothing playing", {}, 0, false, 100000, 100000, 100000, 0},
        {"the calls not yet taken", sound_files::one_note(40), -1, false, 100000, 0, 0, 255},
        {"a note to its end", sound_files::one_note(40), 0, false, 100000, 1980, 1990, 0},
        {"halfway through it", sound_files::one_note(40), 1000, false, 100000, 980, 990, 0},
        {"the end beyond the limit", sound_files::one_note(40), 0, false, 500, 500, 500, 255},
        {"a marker first", marked, 0, false, 100000, 495, 498, 5},
        {"a piece shorter than its least time", sound_files::one_note(0), 100, false, 100000, 900, 924, 0},
        {"an effect playing", sound_files::one_note(40), 0, true, 100000, 0, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        headless_set_voice_driver(true);
        sound_set_synthesis(false);
        fm(call(1, 0, 0, STATUS_SEGMENT));
        voice(3);
        DriverRegs r{0, 5, 0, 0, 2, STATUS_SEGMENT};
        sound_voice_call(&r);
        sound_skip(1);  // the set-up calls taken
        if (!c.music.empty()) {
            put(MUSIC_SEGMENT, sound_files::cmf(1000, 1, c.music));
            start_piece();
        }
        if (c.effect) {
            put(VOICE_SEGMENT, sound_files::voc_tone(6000));  // 600 ms
            voice(6, 26);
        }
        if (c.frames_before >= 0) sound_skip(1 + c.frames_before);
        const uint64_t ahead = sound_frames_before_status_change(c.limit);
        EXPECT_GE(ahead, c.least);
        EXPECT_LE(ahead, c.most);
        if (ahead == 0) {
            headless_reset();
            continue;
        }
        const uint16_t before = status(0);
        sound_skip(static_cast<int>(ahead - 1));
        EXPECT_EQ(status(0), before) << "changed before the frames said";
        sound_skip(1 + 256);
        EXPECT_EQ(status(0), ahead < c.limit ? c.status_after : before);
        headless_reset();
    }
}

// What the page's idle wait asks before it sleeps long: whether a status
// changed that the game has not read since.
TEST(SoundLookAhead, AChangedStatusIsUnreadUntilTheGameReadsIt) {
    for (const bool address : {true, false}) {
        SCOPED_TRACE(address ? "status address handed over" : "no status address");
        headless_reset();
        headless_set_voice_driver(true);
        sound_set_synthesis(false);
        if (address) fm(call(1, 0, 0, STATUS_SEGMENT));
        put(MUSIC_SEGMENT, sound_files::cmf(1000, 1, sound_files::one_note(40)));
        start_piece();
        EXPECT_FALSE(sound_status_unread()) << "the game's own play call";
        sound_skip(1000);
        EXPECT_FALSE(sound_status_unread()) << "still playing";
        sound_skip(2000);  // past the end
        EXPECT_EQ(sound_status_unread(), address);
        EXPECT_EQ(status(0), 0);
        EXPECT_FALSE(sound_status_unread()) << "read";
        put(VOICE_SEGMENT, sound_files::voc_tone(100));  // 10 ms
        voice(3);
        if (address) {
            DriverRegs r{0, 5, 0, 0, 2, STATUS_SEGMENT};
            sound_voice_call(&r);
            EXPECT_FALSE(sound_status_unread()) << "not yet read, but unchanged since the call set it";
        }
        voice(6, 26);
        sound_skip(1000);
        EXPECT_EQ(sound_status_unread(), address) << "the effect ended";
        status(2);
        EXPECT_FALSE(sound_status_unread());
        headless_reset();
    }
}

// At the rate of whichever device the window opens, a piece and an effect
// last as long in seconds as at the chip's own rate.
TEST(SoundRate, PiecesAndEffectsLastAsLongAtAnyRate) {
    struct Ends {
        double piece_s, effect_s;
    };
    auto ends_at = [](int rate) {
        headless_reset();
        headless_set_voice_driver(true);
        sound_set_rate(rate);
        sound_set_synthesis(true);
        put(MUSIC_SEGMENT, sound_files::cmf(1000, 1, sound_files::one_note(120)));  // 120 ms
        put(VOICE_SEGMENT, sound_files::voc_tone(1500));                            // 150 ms
        fm(call(1, 0, 0, STATUS_SEGMENT));
        voice(3);
        DriverRegs r{0, 5, 0, 0, 2, STATUS_SEGMENT};
        sound_voice_call(&r);
        start_piece();
        voice(6, 26);
        Ends e{-1, -1};
        static int16_t block[2 * 64];
        long loud = 0;
        for (long frames = 0; frames < rate && (e.piece_s < 0 || e.effect_s < 0); frames += 64) {
            sound_render(block, 64);
            for (int16_t v : block) loud += v != 0;
            const double now = static_cast<double>(frames + 64) / rate;
            if (e.piece_s < 0 && status(0) == 0) e.piece_s = now;
            if (e.effect_s < 0 && status(2) == 0) e.effect_s = now;
        }
        EXPECT_GT(loud, rate / 10) << rate;
        headless_reset();
        return e;
    };
    const Ends own = ends_at(SOUND_RATE);
    EXPECT_NEAR(own.piece_s, 0.12, 0.03);
    EXPECT_NEAR(own.effect_s, 0.15, 0.03);
    for (int rate : {48000, 44100, 22050}) {
        SCOPED_TRACE(rate);
        const Ends e = ends_at(rate);
        // Within the chunk the status is reported after.
        EXPECT_NEAR(e.piece_s, own.piece_s, 256.0 / rate + 0.002);
        EXPECT_NEAR(e.effect_s, own.effect_s, 256.0 / rate + 0.002);
    }
}

}  // namespace
