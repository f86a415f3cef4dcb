// The voice driver file, its memory, the voice buffer and the effect files.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/dos.h"
#include "sound/voice.h"
#include "support/machine_fixture.h"

namespace {

// Runs driver loading, the voice buffer and the effect files on the headless machine, and judges
// them by the global voice fields, the trace text and what the memory pool can still give. No
// driver here initialises successfully, so tests that need effects set the usable flag themselves
// and take a buffer before calling play_effect, effect_load or effect_read_file. Tables that
// exercise start-up reset the machine for each case, then set the directory again and clear voice,
// so no flag or block leaks into the next case.
class VoiceTest : public MachineTest {
protected:
    // A driver file: "CT" at offsets 3 and 4 unless told otherwise.
    static Bytes driver_file(size_t size, bool signed_ct = true) {
        Bytes b(size, 0x90);
        // The size check keeps the two writes inside short files: with size 4 there is no offset
        // 4, so the file stays unmarked even when signed_ct is true.
        if (signed_ct && size >= 5) {
            b[3] = 'C';
            b[4] = 'T';
        }
        return b;
    }

    // Builds the start of an effect file: the 19-character signature without its terminating zero,
    // cut off when the file is shorter, then the data offset at bytes 20 and 21, low byte first.
    // An offset of 300 is 0x012C and is stored as 0x2C, 0x01. Files of 21 bytes or fewer get no
    // offset.
    static Bytes effect_file(size_t size, uint16_t data_offset = 26) {
        Bytes b(size, 0);
        const char sig[] = "Creative Voice File";
        for (size_t i = 0; i < sizeof sig - 1 && i < size; ++i) b[i] = static_cast<uint8_t>(sig[i]);
        if (size > 21) {
            b[20] = static_cast<uint8_t>(data_offset & 0xFF);
            b[21] = static_cast<uint8_t>(data_offset >> 8);
        }
        return b;
    }

    // Whether the whole pool is free again.
    static bool pool_all_free() {
        uint16_t segment = 0;
        // One request for the whole default pool succeeds only if no block is held, and freeing it
        // at once leaves the pool as it was. The answer means something only while the default
        // amount of free memory is in force.
        if (!dos_alloc(HEADLESS_DEFAULT_FREE_PARAGRAPHS, &segment)) return false;
        dos_free(segment);
        return true;
    }

    // A usable voice set-up without a driver answering: what effects need.
    void usable_with_buffer() {
        voice.voice_usable = 1;
        voice.effects_on = 1;
        // The call sets voice_buffer_allocated itself but returns the segment, which the caller
        // must store for the effects to find their buffer.
        voice.voice_buffer = voice_alloc_buffer();
        ASSERT_EQ(voice.voice_buffer_allocated, 1);
    }
};

TEST_F(VoiceTest, DriverFileChecks) {
    struct Case {
        const char* name;
        int size;  // -1 missing
        bool signed_ct;
        const char* calls;  // voice driver functions called, in order
    } cases[] = {
        {"missing", -1, true, ""},
        {"empty", 0, true, ""},
        {"too short for its mark", 4, true, ""},
        {"not a driver", 100, false, ""},
        // The machine's voice driver call refuses the initialisation: the
        // status address is still handed over, in this order.
        {"refused initialisation", 100, true, "voice 0\nvoice 3\nvoice 5\n"},
    };
    for (const Case& c : cases) {
        headless_reset();
        headless_set_dir(dir_.c_str());
        // The directory is kept from case to case, so the file is removed to make the missing case
        // independent of its place in the table.
        std::filesystem::remove(dir_ + "/SCT.DAT");
        if (c.size >= 0) write_file("SCT.DAT", driver_file(static_cast<size_t>(c.size), c.signed_ct));
        voice = {};
        voice.effects_on = 1;
        voice_init();
        std::string calls;
        std::istringstream in(headless_trace());
        // Trace lines start with a time, so everything up to the first space is cut: "0 voice 3"
        // becomes "voice 3", and the comparison covers the calls and their order but not the
        // clock.
        for (std::string line; std::getline(in, line);)
            if (line.find(" voice ") != std::string::npos) calls += line.substr(line.find(' ') + 1) + "\n";
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(voice.voice_usable, 0) << c.name;
        EXPECT_EQ(voice.voice_driver_loaded, 0) << c.name;
        EXPECT_EQ(voice.voice_buffer_allocated, 0) << c.name << ": no buffer without a driver";
        EXPECT_TRUE(pool_all_free()) << c.name << ": a refused driver gives its memory back";
        // The player's setting survives a refused driver; only the usable flag tells that there is
        // no sound.
        EXPECT_EQ(voice.effects_on, 1) << c.name;
    }
}

// A paragraph is 16 bytes and a part of one counts as whole: 17 bytes need 2, 1000 bytes need 63
// (62.5 rounded up), and 1009 bytes need 64, one more than the 63 on offer.
TEST_F(VoiceTest, DriverMemoryIsAskedForInParagraphs) {
    struct Case {
        int size;
        uint32_t free;
        bool fits;
    } cases[] = {{16, 1, true},  {17, 1, false},   {17, 2, true},    {32, 2, true},
                 {33, 2, false}, {1000, 63, true}, {1009, 63, false}};
    for (const Case& c : cases) {
        headless_reset();
        headless_set_dir(dir_.c_str());
        headless_set_free_memory(c.free);
        write_file("SCT.DAT", driver_file(static_cast<size_t>(c.size)));
        voice = {};
        voice_init();
        // The driver is called only when its file found room.
        EXPECT_EQ(trace_count("voice 0"), c.fits ? 1 : 0) << c.size << " bytes in " << c.free;
        // Zero even where the file fits, because the machine refuses to initialise this driver.
        EXPECT_EQ(voice.voice_usable, 0);
    }
}

// Lengths near and past 2 GiB (sparse files, so no disk is used): the
// paragraph count must not overflow, and such a driver simply finds no room.
TEST_F(VoiceTest, HugeDriverFilesAreRefusedWithoutOverflow) {
    // Each size aims at a different slip in 32-bit arithmetic. Adding 15 to round up still fits
    // for 0x7FFFFFF0 but overflows a signed value for 0x7FFFFFFF; 0x80000000 turns negative as a
    // signed value; 0x100000010 cut to 32 bits is 16, which would pass for a one-paragraph driver.
    for (const uintmax_t size :
         {uintmax_t{0x7FFFFFF0}, uintmax_t{0x7FFFFFFF}, uintmax_t{0x80000000}, uintmax_t{0x100000010}}) {
        headless_reset();
        headless_set_dir(dir_.c_str());
        // The file begins as a properly marked driver and is then stretched, so its length is the
        // only ground for refusing it.
        write_file("SCT.DAT", driver_file(16));
        std::filesystem::resize_file(dir_ + "/SCT.DAT", size);
        voice = {};
        voice_init();
        EXPECT_EQ(trace_count("voice 0"), 0) << size;
        EXPECT_EQ(voice.voice_driver_loaded, 0) << size;
        EXPECT_EQ(voice.voice_usable, 0) << size;
        EXPECT_TRUE(pool_all_free()) << size;
    }
    std::filesystem::remove(dir_ + "/SCT.DAT");
}

// The largest effect file accepted, 65000 bytes, fills 4062.5 paragraphs, hence 4063.
TEST_F(VoiceTest, VoiceBufferTakes4063Paragraphs) {
    struct Case {
        uint32_t free;
        bool allocated;
    } cases[] = {{4063, true}, {4062, false}, {40960, true}};
    for (const Case& c : cases) {
        headless_reset();
        headless_set_free_memory(c.free);
        voice = {};
        // Set beforehand so that a failed allocation can be seen to clear it.
        voice.voice_usable = 1;
        const uint16_t segment = voice_alloc_buffer();
        // voice_free_buffer takes no argument, so the segment has to be in voice before it is
        // called.
        voice.voice_buffer = segment;
        EXPECT_EQ(voice.voice_buffer_allocated, c.allocated ? 1 : 0) << c.free;
        EXPECT_EQ(voice.voice_usable, c.allocated ? 1 : 0) << c.free;
        EXPECT_EQ(segment != 0, c.allocated) << c.free;
        if (c.allocated) {
            uint16_t more = 0;
            // Asks for one paragraph more than should remain: 1 when 4063 were free, 36898 when
            // 40960 were. The refusal shows that at least 4063 are gone, and the case with exactly
            // 4063 free shows that no more are needed.
            EXPECT_EQ(dos_alloc(static_cast<uint16_t>(c.free - 4063 + 1), &more), false) << "exactly 4063 taken";
            voice_free_buffer();
            EXPECT_EQ(voice.voice_buffer_allocated, 0);
            EXPECT_TRUE(dos_alloc(static_cast<uint16_t>(c.free), &more)) << "given back";
        }
    }
}

TEST_F(VoiceTest, EffectFileChecks) {
    struct Case {
        const char* name;
        Bytes file;
        bool present;
        int result;
        uint16_t data_offset;
    } cases[] = {
        {"missing", {}, false, EFFECT_OPEN_FAILED, 0},
        {"good", effect_file(1000, 26), true, 0, 26},
        {"exactly 65000 bytes", effect_file(65000, 300), true, 0, 300},
        {"65001 bytes", effect_file(65001), true, EFFECT_TOO_LARGE, 0},
        {"not a voice file", Bytes(100, 'C'), true, EFFECT_NOT_VOICE_FILE, 0},
        {"only C", Bytes{'C'}, true, EFFECT_NOT_VOICE_FILE, 0},
        {"Cr is enough", Bytes{'C', 'r'}, true, 0, 0},
        {"empty", {}, true, EFFECT_NOT_VOICE_FILE, 0},
    };
    usable_with_buffer();
    uint8_t* buffer = dos_memory(voice.voice_buffer, 0);
    for (const Case& c : cases) {
        // Cleared so that bytes left by the preceding case cannot make the content comparison
        // succeed. It also leaves zeros at offsets 20 and 21 for the two-byte file, whose expected
        // data offset is 0.
        std::fill(buffer, buffer + VOICE_BUFFER_SIZE, 0);
        // The case's index gives each file its own name, E0.VOC onwards, so the missing one is not
        // found under a name written earlier.
        const std::string name = std::string("E") + std::to_string(&c - cases) + ".VOC";
        if (c.present) write_file(name, c.file);
        // Starts at 1 to show that a failed read clears it, while the offset starts at 0 to show
        // that a failed read leaves it alone.
        voice.effect_loaded = 1;
        voice.effect_data_offset = 0;
        EXPECT_EQ(effect_read_file(name.c_str()), c.result) << c.name;
        EXPECT_EQ(voice.effect_loaded, c.result == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(voice.effect_data_offset, c.data_offset) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(Bytes(buffer, buffer + c.file.size()), c.file) << c.name;
        }
    }
}

TEST_F(VoiceTest, EachEffectFileIsReadOnceWhileItStaysInTheBuffer) {
    usable_with_buffer();
    write_file("S2.VOC", effect_file(500));
    write_file("S3.VOC", effect_file(600));
    play_effect(EFFECT_MATCH, false);
    play_effect(EFFECT_MATCH, true);  // nothing plays here, so the wait ends at once
    play_effect(EFFECT_MATCH, false);
    EXPECT_EQ(trace_count("open S3.VOC"), 1);
    // The buffer holds one effect at a time, so this read replaces S3.VOC and the next match sound
    // has to open its file again.
    play_effect(EFFECT_GAME_START, false);
    play_effect(EFFECT_MATCH, false);
    EXPECT_EQ(trace_count("open S2.VOC"), 1);
    EXPECT_EQ(trace_count("open S3.VOC"), 2) << "a different effect was read in between";
    EXPECT_EQ(voice.current_effect, EFFECT_MATCH);
    // Each play switches the speaker on and starts the output.
    EXPECT_EQ(trace_count("voice 4"), 5);
    EXPECT_EQ(trace_count("voice 6"), 5);
}

TEST_F(VoiceTest, AFailedEffectSilencesEveryEffect) {
    usable_with_buffer();
    write_file("S1.VOC", effect_file(500));
    // Present on purpose: when the match sound is not read later, the cleared usable flag is the
    // reason and not a missing file.
    write_file("S3.VOC", effect_file(500));
    play_effect(EFFECT_POOR_RESULT, false);
    play_effect(EFFECT_GAME_START, false);  // S2.VOC is missing
    EXPECT_EQ(voice.voice_usable, 0);
    EXPECT_EQ(voice.effect_loaded, 0);
    EXPECT_EQ(voice.current_effect, EFFECT_POOR_RESULT) << "the last good effect";
    play_effect(EFFECT_MATCH, false);
    // The bare name is counted, without "open", so a failed attempt to find the file would show as
    // well.
    EXPECT_EQ(trace_count("S3.VOC"), 0) << "no later effect is read";
    EXPECT_EQ(trace_count("voice 6"), 1) << "only the first effect played";
}

TEST_F(VoiceTest, EffectsSwitchedOffLoadAndPlayNothing) {
    usable_with_buffer();
    write_file("S3.VOC", effect_file(500));
    voice.effects_on = 0;
    play_effect(EFFECT_MATCH, false);
    EXPECT_EQ(trace_count("S3.VOC"), 0);
    EXPECT_EQ(trace_count("voice 6"), 0);
    // Switching back on is enough: the skipped effect left the voice usable, and no new set-up is
    // needed.
    voice.effects_on = 1;
    play_effect(EFFECT_MATCH, false);
    EXPECT_EQ(trace_count("open S3.VOC"), 1);
    EXPECT_EQ(trace_count("voice 6"), 1);
}

TEST_F(VoiceTest, EffectNumbersAndNames) {
    struct Case {
        int n;
        const char* file;  // nullptr: nothing is read
    } cases[] = {{1, "S1.VOC"}, {12, "S12.VOC"}, {34, "S34.VOC"}, {0, nullptr}, {-1, nullptr}, {35, nullptr}};
    usable_with_buffer();
    for (const Case& c : cases) {
        // 99 matches no case, so none is skipped as already loaded. The usable flag is raised
        // again as well, because each missing file before it cleared it.
        voice.current_effect = 99;
        voice.voice_usable = 1;
        // The trace keeps growing over the cases, so only the text added after this point is
        // examined.
        const std::string before = headless_trace();
        effect_load(c.n);
        const std::string added = headless_trace().substr(before.size());
        if (c.file) {
            // No effect file is written in this test, so an accepted number reveals the name it
            // was turned into through the trace's "missing" entry. Numbers outside 1 to 34 leave
            // no entry and do not silence the voice.
            EXPECT_NE(added.find(std::string("missing ") + c.file), std::string::npos) << c.n;
            EXPECT_EQ(voice.voice_usable, 0) << c.n;
        } else {
            EXPECT_EQ(added, "") << c.n;
            EXPECT_EQ(voice.voice_usable, 1) << c.n;
        }
    }
    // The number already loaded is not read again.
    voice.current_effect = 5;
    // S5.VOC does not exist either, so an attempt to read it would lengthen the trace.
    const std::string before = headless_trace();
    effect_load(5);
    EXPECT_EQ(headless_trace(), before);
}

TEST_F(VoiceTest, ShutdownTerminatesOnlyALoadedDriver) {
    for (bool loaded : {false, true}) {
        headless_reset();
        uint16_t segment = 0;
        ASSERT_TRUE(dos_alloc(10, &segment));
        voice = {};
        // Both cases hold a real block, which leaves the loaded flag alone to decide whether the
        // driver is called and its memory freed.
        voice.voice_driver = segment;
        voice.voice_driver_loaded = loaded ? 1 : 0;
        voice_shutdown();
        EXPECT_EQ(trace_count("voice 9"), loaded ? 1 : 0);
        // Without the flag the 10 paragraphs stay taken, so the pool is whole again only in the
        // loaded case.
        EXPECT_EQ(pool_all_free(), loaded) << "the driver's block is given back";
    }
}

}  // namespace
