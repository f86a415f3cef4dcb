// Start-up order, the driver notice with its key wait, and the best score.
#include <gtest/gtest.h>

#include <sstream>

#include "app/title.h"
#include "gfx/machine_fixture.h"
#include "platform/keyboard.h"

namespace {

class TitleTest : public MachineTest {
protected:
    // Trace lines without their times.
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        std::istringstream in(headless_trace());
        std::string line;
        while (std::getline(in, line)) out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
};

TEST_F(TitleTest, BestScoreKeepsTheHighest) {
    struct Case {
        int32_t score, best, expected;
    } cases[] = {
        {10, 5, 10}, {5, 10, 10}, {7, 7, 7}, {-3, -8, -3}, {-8, -3, -3}, {0, -1, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX}, {INT32_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        game.score = c.score;
        game.best_score = c.best;
        update_best_score();
        EXPECT_EQ(game.best_score, c.expected) << c.score << " vs " << c.best;
        EXPECT_EQ(game.score, c.score);
    }
}

TEST_F(TitleTest, StartUpRunsInItsOrder) {
    write_file("SCT.DAT", Bytes{0, 0, 0, 'C', 'T', 0, 0, 0});
    start_up();
    const std::vector<std::string> expected = {
        "open SCT.DAT", "voice 0", "voice 3", "voice 5", "missing ZARORI1.PIC", "missing ZARORI0.PAL",
        "missing Z88.FNT", "missing VIDUVI.LEV", "mode 19",
    };
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(vga_mode(), VGA_MODE_GRAPHICS);
    EXPECT_EQ(mouse.pointer_hidden, 1);
    EXPECT_EQ(display_page, 0);
}

TEST_F(TitleTest, StartUpLoadsTheSharedFiles) {
    Bytes sheet(64000);
    for (int i = 0; i < 64000; ++i) sheet[i] = static_cast<uint8_t>(i % 97);
    write_file("ZARORI1.PIC", sheet);
    Bytes pal(768);
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i % 64);
    write_file("ZARORI0.PAL", pal);
    write_file("Z88.FNT", Bytes(2048, 0x11));
    game.score = 50;
    game.best_score = 70;
    game.music_track = 3;
    start_up();
    EXPECT_EQ(Bytes(buffer(2), buffer(2) + 64000), sheet);
    uint8_t rgb[3];
    vga_get_dac(254, rgb);
    EXPECT_EQ(rgb[0], pal[254 * 3]);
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
        const char* blaster;  // nullptr: not set
        std::vector<int> keys;
        bool notice;
        bool key_left;
    } cases[] = {
        {"BLASTER set", "A220 I5 D1 T3", {'x'}, true, false},
        {"BLASTER empty still counts", "", {' '}, true, false},
        {"an extended key is one key press", "A220", {0, 59}, true, false},
        {"no BLASTER: no notice, no wait", nullptr, {'x'}, false, true},
    };
    for (const Case& c : cases) {
        headless_reset();
        headless_set_dir(dir_.c_str());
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
        for (int row = c.notice ? 3 : 0; row < 25; ++row) expected += "\n";
        EXPECT_EQ(screen, expected) << c.name;
        const std::string trace = headless_trace();
        const size_t text_mode = trace.find("mode 3\n");
        EXPECT_EQ(text_mode != std::string::npos, c.notice) << c.name;
        if (c.notice) {
            EXPECT_LT(text_mode, trace.find("ZARORI1.PIC")) << c.name << ": before the graphics start";
            EXPECT_LT(trace.find("SCT.DAT"), text_mode) << c.name << ": after the voice set-up";
        }
        EXPECT_EQ(key_waiting(), c.key_left) << c.name;
        EXPECT_EQ(vga_mode(), VGA_MODE_GRAPHICS) << c.name;
    }
}

}  // namespace
