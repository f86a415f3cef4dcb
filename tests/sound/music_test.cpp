// Finding the FM driver, and loading pieces into the music buffer.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "sound/music.h"
#include "sound/sound_memory.h"
#include "support/machine_fixture.h"

namespace {

class MusicTest : public MachineTest {
protected:
    // Only the signatures a test installs: no driver stand-in is resident.
    void SetUp() override {
        MachineTest::SetUp();
        headless_set_fm_driver(false, 0x80);
    }

    // A resident program's signature at offset 0x103 of segment, reached
    // through interrupt vector.
    static void install(uint8_t vector, uint16_t segment, const char* signature = "FMDRV", uint16_t offset = 0x103) {
        for (int i = 0; signature[i] != '\0'; ++i)
            *dos_memory(segment, static_cast<uint16_t>(offset + i)) = static_cast<uint8_t>(signature[i]);
        dos_set_vector(vector, segment, 0x0200);
    }

    static uint8_t* music_buffer() { return dos_memory(MUSIC_BUFFER_SEGMENT, 0); }
};

TEST_F(MusicTest, ScanLooksAtVectors80ToBF) {
    struct Case {
        const char* name;
        std::vector<uint8_t> vectors;  // each with its own segment
        const char* signature;
        uint16_t offset;
        uint16_t found;  // 0 = none
    } cases[] = {
        {"first vector", {0x80}, "FMDRV", 0x103, 0x80},
        {"middle", {0xA5}, "FMDRV", 0x103, 0xA5},
        {"last vector", {0xBF}, "FMDRV", 0x103, 0xBF},
        {"C0 is never examined", {0xC0}, "FMDRV", 0x103, 0},
        {"7F is never examined", {0x7F}, "FMDRV", 0x103, 0},
        {"the lowest match wins", {0x90, 0x85, 0xB0}, "FMDRV", 0x103, 0x85},
        {"five bytes must match", {0x80}, "FMDRX", 0x103, 0},
        {"at offset 0x103 only", {0x80}, "FMDRV", 0x102, 0},
    };
    for (const Case& c : cases) {
        headless_reset();
        headless_set_fm_driver(false, 0x80);
        uint16_t segment = 0x2000;
        for (uint8_t v : c.vectors) {
            install(v, segment, c.signature, c.offset);
            segment = static_cast<uint16_t>(segment + 0x100);
        }
        music = {0, 0, 0, 0, 1, 0};
        music_init();
        EXPECT_EQ(music.fm_vector, c.found) << c.name;
        // Nothing resident answers the reset here, so the driver is never taken.
        EXPECT_EQ(music.fm_present, 0) << c.name;
    }
}

TEST_F(MusicTest, LoadTakesPiecesUpTo20000Bytes) {
    struct Case {
        const char* name;
        int size;  // -1 missing
        uint8_t result;
    } cases[] = {
        {"missing", -1, 1},          {"small", 100, 0},           {"exactly the buffer", 20000, 0},
        {"one byte more", 20001, 1}, {"far too large", 70000, 1},
    };
    for (const Case& c : cases) {
        std::fill(music_buffer(), music_buffer() + MUSIC_BUFFER_SIZE, 0x5A);
        music.music_load_failed = c.result == 0 ? 1 : 0;  // the opposite of what comes
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string name = std::string("M") + std::to_string(&c - cases) + ".MSD";
#pragma GCC diagnostic pop
        if (c.size >= 0) {
            Bytes file(static_cast<size_t>(c.size));
            for (int i = 0; i < c.size; ++i) file[i] = static_cast<uint8_t>(i % 131);
            write_file(name, file);
        }
        EXPECT_EQ(music_load(name.c_str()), c.result) << c.name;
        EXPECT_EQ(music.music_load_failed, c.result) << c.name;
        for (int i = 0; i < MUSIC_BUFFER_SIZE; ++i) {
            const uint8_t expected = (c.result == 0 && i < c.size) ? static_cast<uint8_t>(i % 131) : 0x5A;
            ASSERT_EQ(music_buffer()[i], expected) << c.name << " at " << i;
        }
    }
    // Every file was closed: many loads in a row still work.
    write_file("LOOP.MSD", Bytes(10, 1));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(music_load("LOOP.MSD"), 0);
}

TEST_F(MusicTest, StopWithoutADriverStillClearsRunning) {
    music_init();
    EXPECT_EQ(music.fm_present, 0);
    music.music_running = 1;
    *dos_memory(SOUND_DATA_SEGMENT, FM_STATUS_OFFSET) = 1;  // even if the status says playing
    music_stop();
    EXPECT_EQ(music.music_running, 0);
}

}  // namespace
