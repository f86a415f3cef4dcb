// Start-up order, the driver notice with its key wait, and the best score.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/title.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "support/machine_fixture.h"

namespace {

// Both test suites in this file share this fixture, since TitleDeathTest is an alias of it.
class TitleTest : public MachineTest {
protected:
    // Trace lines without their times.
    static std::vector<std::string> events() {
        // Cutting each line after its first space leaves the event alone, so comparisons do not
        // depend on the clock. A line without a space is kept whole, because npos + 1 wraps to 0.
        std::vector<std::string> out;
        std::istringstream in(headless_trace());
        std::string line;
        while (std::getline(in, line)) out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
};

TEST_F(TitleTest, BestScoreKeepsTheHighest) {
    struct Case {
        // The pairs cover both orders, equality, negative scores and the ends of the range.
        // INT32_MAX against INT32_MIN needs a real comparison, as their difference does not fit in
        // 32 bits.
        int32_t score, best, expected;
    } cases[] = {
        {10, 5, 10},
        {5, 10, 10},
        {7, 7, 7},
        {-3, -8, -3},
        {-8, -3, -3},
        {0, -1, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX},
        {INT32_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        game.score = c.score;
        game.best_score = c.best;
        update_best_score();
        EXPECT_EQ(game.best_score, c.expected) << c.score << " vs " << c.best;
        // Only best_score may change; the current score has to survive the update.
        EXPECT_EQ(game.score, c.score);
    }
}

TEST_F(TitleTest, StartUpRunsInItsOrder) {
    // This is the only data file written, so the picture, palette, font and level files turn up as
    // "missing" events, and start_up() must still reach the graphics mode without them.
    write_file("SCT.DAT", Bytes{0, 0, 0, 'C', 'T', 0, 0, 0});
    start_up();
    const std::vector<std::string> expected = {
        "open SCT.DAT",
        "voice 0",
        "voice 3",
        "voice 5",
        "fm 8",  // the resident FM driver: reset, then the status address
        "fm 1",
        "missing ZARORI1.PIC",
        "missing ZARORI0.PAL",
        "missing Z88.FNT",
        "missing VIDUVI.LEV",
        "mode 19",
    };
    // The whole list is compared, so an extra event fails the test just as a missing or misplaced
    // one does.
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(vga_mode(), VGA_MODE_GRAPHICS);
    EXPECT_EQ(mouse.pointer_hidden, 1);
    EXPECT_EQ(display_page, 0);
}

TEST_F(TitleTest, StartUpLoadsTheSharedFiles) {
    Bytes sheet(64000);
    // The pattern repeats every 97 bytes, which does not divide the 320-byte row, so neighbouring
    // rows differ and a shifted or partly loaded sheet is noticed.
    for (int i = 0; i < 64000; ++i) sheet[i] = static_cast<uint8_t>(i % 97);
    write_file("ZARORI1.PIC", sheet);
    Bytes pal(768);
    // Values stay within 0 to 63, the range of a six-bit VGA colour component.
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i % 64);
    write_file("ZARORI0.PAL", pal);
    write_file("Z88.FNT", Bytes(2048, 0x11));
    // These start out non-zero so that the zeros expected after start_up() prove a reset.
    game.score = 50;
    game.best_score = 70;
    game.music_track = 3;
    headless_set_fm_driver(false, 0x80);
    start_up();
    EXPECT_EQ(Bytes(buffer(2), buffer(2) + 64000), sheet);
    uint8_t rgb[3];
    // Register 254 is the last one taken from the file: its red byte is pal[762], which is 762 %
    // 64 = 58.
    vga_get_dac(254, rgb);
    EXPECT_EQ(rgb[0], pal[254 * 3]);
    // The file holds 61 as red for this register (765 % 64), so reading 0 shows that the entry was
    // not loaded.
    vga_get_dac(255, rgb);
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << "register 255 keeps the mode's black";
    EXPECT_EQ(font[100], 0x11);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.best_score, 0);
    EXPECT_EQ(game.music_track, 0);
    EXPECT_EQ(voice.effects_on, 1);
    EXPECT_EQ(voice.voice_usable, 0) << "no SCT.DAT";
    EXPECT_EQ(music.fm_present, 0);
    EXPECT_EQ(music.music_on, 0) << "no FM driver, no music";
}

TEST_F(TitleTest, DriverNoticeOnlyWithBlaster) {
    struct Case {
        const char* name;
        // An empty string and nullptr are different cases: the first sets the variable without a
        // value, the second leaves it unset.
        const char* blaster;  // nullptr: not set
        // DOS delivers an extended key as two reads, a 0 and then a code. With {0, 59} the wait
        // has to take both, or key_waiting() would still find the second.
        std::vector<int> keys;
        bool fm_driver;
        bool notice;
        bool key_left;
    } cases[] = {
        {"BLASTER set", "A220 I5 D1 T3", {'x'}, false, true, false},
        {"BLASTER empty still counts", "", {' '}, false, true, false},
        {"an extended key is one key press", "A220", {0, 59}, false, true, false},
        {"no BLASTER: no notice, no wait", nullptr, {'x'}, false, false, true},
        {"the FM driver resident: no notice", "A220", {'x'}, true, false, true},
    };
    for (const Case& c : cases) {
        // Nothing may carry over between cases: the fourth relies on BLASTER being unset after the
        // third had set it.
        headless_reset();
        headless_set_dir(dir_.c_str());
        headless_set_fm_driver(c.fm_driver, 0x80);
        if (c.blaster) headless_set_env("BLASTER", c.blaster);
        for (int k : c.keys) headless_push_key(k);
        start_up();
        const std::string screen = headless_text_screen();
        std::string expected;
        if (c.notice) {
            expected =
                "Sie scheinen einen SOUNDBLASTER zu besitzen !\n"
                "Um in den vollen Soundgenuss zu kommen starten\n"
                "zuerst den CMF-TREIBER  > SBCMFDRV.COM < und dann unser Programm !\n";
        }
        // The text screen has 25 rows, each ending in a newline: three of notice and 22 empty
        // ones, or 25 empty ones without the notice.
        for (int row = c.notice ? 3 : 0; row < 25; ++row) expected += "\n";
        EXPECT_EQ(screen, expected) << c.name;
        const std::string trace = headless_trace();
        // The newline is part of the search, so only the complete mode number 3 matches.
        const size_t text_mode = trace.find("mode 3\n");
        EXPECT_EQ(text_mode != std::string::npos, c.notice) << c.name;
        if (c.notice) {
            EXPECT_LT(text_mode, trace.find("ZARORI1.PIC")) << c.name << ": before the graphics start";
            EXPECT_LT(trace.find("SCT.DAT"), text_mode) << c.name << ": after the voice set-up";
        }
        // A key still waiting proves that start_up() did not stop to read one.
        EXPECT_EQ(key_waiting(), c.key_left) << c.name;
        EXPECT_EQ(vga_mode(), VGA_MODE_GRAPHICS) << c.name;
    }
}

using TitleDeathTest = TitleTest;

// The shutdown's sound and display steps: the voice driver is terminated
// only when it was loaded, after the farewell picture and before the text
// mode, and the program ends with the farewell line on row 1. It ends the
// process, so it runs in a child that leaves its trace and text screen in
// files.
TEST_F(TitleDeathTest, ShutdownReleasesTheSoundAndSaysFarewell) {
    // Forked, not re-run: the child writes into this test's directory.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        // Only this flag decides whether "voice 9" is expected; the first two cases differ in
        // buffer_allocated and must leave the same tail.
        bool driver_loaded;
        bool buffer_allocated;
        std::vector<std::string> tail;  // the last trace events
    } cases[] = {
        {"driver and buffer", true, true, {"open ZARORI13.PIC", "voice 9", "mode 3"}},
        {"driver without a buffer", true, false, {"open ZARORI13.PIC", "voice 9", "mode 3"}},
        {"no driver", false, false, {"open ZARORI13.PIC", "mode 3"}},
    };
    for (const Case& c : cases) {
        const std::string trace_file = dir_ + "/trace.txt";
        const std::string console_file = dir_ + "/console.txt";
        // The child's changes to voice and the machine never reach the parent, which is why the
        // results come back through files. Exit codes 97 and 98 mark a failed set-up and do not
        // pass as the expected 0.
        EXPECT_EXIT(
            {
                write_file("ZARORI13.PIC", Bytes(64000, 30));
                headless_set_trace_file(trace_file.c_str());
                headless_set_console_file(console_file.c_str());
                vga_set_mode(VGA_MODE_GRAPHICS);
                mouse_reset();
                uint16_t driver = 0;
                uint16_t buffer = 0;
                if (!dos_alloc(100, &driver) || !dos_alloc(4063, &buffer)) std::exit(98);
                voice.voice_driver = driver;
                voice.voice_driver_loaded = c.driver_loaded ? 1 : 0;
                voice.voice_buffer = buffer;
                voice.voice_buffer_allocated = c.buffer_allocated ? 1 : 0;
                // Leave the high-score screen, then click the farewell picture.
                if (!headless_set_script("click 200 180\nwait 600\nclick 10 10\n")) std::exit(97);
                shutdown();
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
        std::ifstream trace(trace_file);
        std::vector<std::string> got;
        for (std::string line; std::getline(trace, line);) got.push_back(line.substr(line.find(' ') + 1));
        // The tail is cut out by stepping back from got.end(), which is valid only if at least
        // that many events were read.
        ASSERT_GE(got.size(), c.tail.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(got.end() - static_cast<long>(c.tail.size()), got.end()), c.tail) << c.name;
        // The tail alone would not reveal an earlier second call, so the whole trace is counted.
        EXPECT_EQ(std::count(got.begin(), got.end(), "voice 9"), c.driver_loaded ? 1 : 0) << c.name;
        std::ifstream console(console_file);
        std::string first;
        std::getline(console, first);
        EXPECT_EQ(first, "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD") << c.name;
    }
    // The flag is global to the test program, so the saved style is put back for the tests that
    // follow.
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
