// Shots of the page on display, and the indexed PNG files they are made of.
#include <cstring>
#include <filesystem>
#include <vector>

#include "formats/png/png.h"
#include "platform/common/atomic_write.h"
#include "platform/display.h"
#include "platform/headless_fixture.h"
#include "platform/mouse_driver.h"

namespace {

using HeadlessShot = HeadlessFixture;

// Checks the indexed PNG writer and reader against each other, then the shots a script takes of
// the emulated VGA screen. The first two tests go through files: write_png encodes and stores a
// picture, and png_read_indexed must return the same bytes or refuse. The last two set up VGA
// pages, hand a script to headless_set_script and call mouse_driver_read, which moves the script
// on. What a page holds at the read that reaches the shot command is therefore what lands in the
// file.
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& pixels,
               const std::vector<uint8_t>& palette) {
    const std::vector<uint8_t> file = png_encode_indexed(w, h, pixels.data(), palette.data());
    return !file.empty() && write_output_file(path, file.data(), file.size(), nullptr);
}

TEST_F(HeadlessShot, PngRoundTripKeepsIndicesAndPalette) {
    // Odd sizes and every byte value, so row handling and filters show.
    const int w = 7, h = 300;
    std::vector<uint8_t> pixels(w * h);
    // As i / 7 is the row, the pixel in row r and column x is 4r + 37x modulo 256. Neighbouring
    // rows differ by 4, and the 300 rows reach all 256 values.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(255 - i);
    ASSERT_TRUE(write_png(path("a.png"), w, h, pixels, palette));
    int rw = 0, rh = 0;
    std::vector<uint8_t> got, got_palette;
    ASSERT_TRUE(png_read_indexed(path("a.png").c_str(), &rw, &rh, &got, &got_palette));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(got, pixels);
    EXPECT_EQ(got_palette, palette);
    // A zero width gives an empty result, which write_png turns into false before a file is
    // written.
    EXPECT_TRUE(png_encode_indexed(0, h, pixels.data(), palette.data()).empty());
}

TEST_F(HeadlessShot, ReaderRefusesDamagedFiles) {
    std::vector<uint8_t> pixels(16 * 16, 3), palette(768, 9);
    ASSERT_TRUE(write_png(path("good.png"), 16, 16, pixels, palette));
    const std::string good = read("good.png");
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string bad_crc = good;
    bad_crc[30] ^= 1;  // inside IHDR's data
    std::string bad_sig = good;
    bad_sig[1] = 'Q';
    std::string grey = good;
    grey[25] = 0;  // colour type: greyscale (CRC no longer fits either)
    // The cuts follow the PNG layout. 8 bytes are the signature, and 20 end just after the width
    // in IHDR. The closing IEND chunk takes 12 bytes (length, type, CRC), so cutting 20 also takes
    // the last 8 bytes of the chunk before it.
    const Damage cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the data", good.substr(0, good.size() - 20)},
        {"without its end chunk", good.substr(0, good.size() - 12)},
        {"bad crc", bad_crc},
        {"bad signature", bad_sig},
        {"not indexed", grey},
        {"text", "hello, this is not a picture at all"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        write("bad.png", d.bytes);
        int w = -1, h = -1;
        std::vector<uint8_t> px, pal;
        EXPECT_FALSE(png_read_indexed(path("bad.png").c_str(), &w, &h, &px, &pal));
    }
    int w, h;
    std::vector<uint8_t> px, pal;
    EXPECT_FALSE(png_read_indexed(path("nothing.png").c_str(), &w, &h, &px, &pal));
}

TEST_F(HeadlessShot, ShotIsThePageOnDisplayWithTheDacScaled) {
    vga_set_mode(VGA_MODE_GRAPHICS);
    for (int i = 0; i < VGA_PAGE_SIZE; ++i) {
        vga_page(0)[i] = 1;
        // Page 0 is all ones and page 1 a ramp of period 251, so a shot of the wrong page fails
        // the memcmp below.
        vga_page(1)[i] = static_cast<uint8_t>(i % 251);
    }
    uint8_t dac[255 * 3];
    for (int i = 0; i < 255 * 3; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    // Loads colours 0 to 254; colour 255 is left out and must come back black at the end.
    vga_set_dac(0, 255, dac);
    vga_set_shown_page(1);
    vga_set_draw_page(0);  // drawing elsewhere does not matter
    mouse_driver_show();   // nor does the pointer
    ASSERT_TRUE(headless_set_script("move 100 100\nshot screen\nwait 5\n"));
    uint16_t b, x, y;
    mouse_driver_read(&b, &x, &y);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels, palette;
    ASSERT_TRUE(png_read_indexed(path("screen.png").c_str(), &w, &h, &pixels, &palette));
    ASSERT_EQ(w, VGA_WIDTH);
    ASSERT_EQ(h, VGA_HEIGHT);
    EXPECT_EQ(0, std::memcmp(pixels.data(), vga_page(1), VGA_PAGE_SIZE));
    ASSERT_EQ(palette.size(), 768u);
    // 6-bit 0, 1, 32, 63 become 0, 4, 130, 255.
    const int expected[][2] = {{0, 0}, {1, 4}, {32, 130}, {63, 255}, {21, 85}, {42, 170}};
    // The first 64 DAC bytes equal their index, so e[0] is both the position and the 6-bit value.
    // The results fit v * 4 + v / 16: 32 gives 128 + 2 = 130.
    for (const auto& e : expected) EXPECT_EQ(palette[e[0]], e[1]) << e[0];
    EXPECT_EQ(palette[255 * 3] | palette[255 * 3 + 1] | palette[255 * 3 + 2], 0);
}

TEST_F(HeadlessShot, ShotWaitsForTheNextReadAfterThePreviousCommand) {
    // The shot after a click is taken once the click is over, so it shows
    // what the game drew in answer to it.
    vga_set_mode(VGA_MODE_GRAPHICS);
    ASSERT_TRUE(headless_set_script("click 5 5\nshot after\nwait 3\n"));
    uint16_t b = 0, x, y;
    int pressed_reads = 0;
    // The loop ends at the second read that reports a button, so a click has to last at least two
    // reads.
    while (pressed_reads < 2) {
        mouse_driver_read(&b, &x, &y);
        if (b) ++pressed_reads;
    }
    EXPECT_FALSE(std::filesystem::exists(path("after.png")));
    vga_page(0)[0] = 77;  // the game's answer
    // This third read finds the click over and takes the shot, after the pixel above was drawn.
    mouse_driver_read(&b, &x, &y);
    int w, h;
    std::vector<uint8_t> pixels, palette;
    ASSERT_TRUE(png_read_indexed(path("after.png").c_str(), &w, &h, &pixels, &palette));
    EXPECT_EQ(pixels[0], 77);
}

}  // namespace
