// The box-image reader and decoder, and the fade to black.
#include <gtest/gtest.h>

#include "gfx/box_image.h"
#include "support/machine_fixture.h"

namespace {

class BoxImageTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
    }

    // Puts a stream at the start of buffer 4, the rest of it 0 (pixels of 0).
    static void stream(const Bytes& bytes) {
        std::fill(buffer(4), buffer(4) + SCREEN_SIZE, 0);
        std::copy(bytes.begin(), bytes.end(), buffer(4));
    }
};

TEST_F(BoxImageTest, DecodesPixelsAndRuns) {
    struct Case {
        const char* name;
        Bytes stream;
        uint16_t count;
        int16_t width;
        std::vector<std::vector<int>> rows;  // expected first pixels of rows 0.., -1 = untouched
    } cases[] = {
        {"run of three", {0xC3, 0x05}, 3, 10, {{5, 5, 5, -1}}},
        {"192 is a single pixel", {0xC0}, 1, 10, {{192, -1}}},
        {"run of one of colour 192", {0xC1, 0xC0}, 1, 10, {{192, -1}}},
        {"singles up to 192", {0x01, 0xB0, 0xC0, 0x00}, 4, 10, {{1, 0xB0, 0xC0, 0, -1}}},
        {"run wraps into the next row", {0xC6, 0x07}, 6, 4, {{7, 7, 7, 7, -1}, {7, 7, -1}}},
        {"singles step rows too", {1, 2, 3, 4, 5}, 5, 2, {{1, 2, -1}, {3, 4, -1}, {5, -1}}},
        {"a run passing the count is drawn to its end",
         {0xCC, 0x09, 0x03},
         10,
         20,
         {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, -1}}},
        {"the first code is drawn even with count 0", {0x08, 0x09}, 0, 20, {{8, -1}}},
        {"stops at the count", {0x08, 0x09, 0x0A}, 2, 20, {{8, 9, -1}}},
    };
    for (const Case& c : cases) {
        stream(c.stream);
        fill_buffer(0xEE, 0);
        draw_box_image(4, 0, c.count, c.width, 30, 40);
        for (size_t r = 0; r < c.rows.size(); ++r) {
            for (size_t x = 0; x < c.rows[r].size(); ++x) {
                const int expected = c.rows[r][x] < 0 ? 0xEE : c.rows[r][x];
                EXPECT_EQ(at(display(), 30 + static_cast<int>(x), 40 + static_cast<int>(r)), expected)
                    << c.name << " row " << r << " col " << x;
            }
        }
        // Nothing outside the rows the case names.
        const int last_row = 40 + static_cast<int>(c.rows.size());
        for (int x = 0; x < 320; ++x) EXPECT_EQ(at(display(), x, last_row), 0xEE) << c.name;
    }
}

TEST_F(BoxImageTest, DecodingStopsAtTheEndOfTheSourceBuffer) {
    struct Case {
        const char* name;
        bool runs;
        int drawn;  // pixels written
    } cases[] = {
        // 64000 single pixels, then the source is used up, though the count asks for more.
        {"singles", false, 64000},
        // One single pixel, then runs of 2 (C2 44) up to the second to last
        // byte, then a run code with no colour byte after it.
        {"runs", true, 1 + 31999 * 2},
    };
    for (const Case& c : cases) {
        std::fill(buffer(4), buffer(4) + SCREEN_SIZE, 0x33);
        if (c.runs) {
            for (int i = 1; i < SCREEN_SIZE - 1; i += 2) {
                buffer(4)[i] = 0xC2;
                buffer(4)[i + 1] = 0x44;
            }
            buffer(4)[SCREEN_SIZE - 1] = 0xC5;
        }
        fill_buffer(0, 0);
        draw_box_image(4, 0, 65535, 320, 0, 0);
        int n = 0;
        for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] != 0;
        EXPECT_EQ(n, c.drawn) << c.name;
    }
}

TEST_F(BoxImageTest, PixelsOutsideTheTargetAreSkipped) {
    stream({0xFF, 0x06, 0xFF, 0x06});  // 126 pixels
    fill_buffer(0, 0);
    draw_box_image(4, 0, 126, 40, 300, 197);  // 4 rows of 40 from (300, 197), wrapping right
    int n = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] == 6;
    // Rows 197, 198, 199 take 40 pixels each, except the 20 that wrap from row 199
    // into row 200; the fourth row (200) is lost.
    EXPECT_EQ(n, 40 * 3 - 20);

    fill_buffer(0, 0);
    draw_box_image(4, 0, 126, 40, -50, -2);  // starts above the top
    n = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] == 6;
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 126);
}

TEST_F(BoxImageTest, HeaderGivesTheSize) {
    struct Case {
        const char* name;
        int16_t xmin, ymin, xmax, ymax;
        int16_t width, height;
        uint16_t count;
    } cases[] = {
        {"plain", 10, 0, 29, 9, 20, 10, 200},
        {"one pixel", 5, 5, 5, 5, 1, 1, 1},
        {"count kept to 16 bits", 0, 0, 299, 299, 300, 300, static_cast<uint16_t>(90000)},
        {"negative width", 100, 0, 0, 9, -99, 10, static_cast<uint16_t>(-990)},
        {"width wraps to 0", -32768, 0, 32767, 0, 0, 1, 0},
        {"huge", 0, 0, 32000, 32000, 32001, 32001, static_cast<uint16_t>(32001 * 32001)},
    };
    for (const Case& c : cases) {
        Bytes file = box_image_header(c.xmin, c.ymin, c.xmax, c.ymax);
        file.insert(file.end(), {0xC3, 0x05, 0x07});
        write_file("BOX.PCC", file);
        std::fill(buffer(4), buffer(4) + SCREEN_SIZE, 0xAA);
        const BoxImage box = load_box_image(4, "BOX.PCC");
        EXPECT_EQ(box.width, c.width) << c.name;
        EXPECT_EQ(box.height, c.height) << c.name;
        EXPECT_EQ(box.pixel_count, c.count) << c.name;
        EXPECT_EQ(last_box_image.pixel_count, c.count) << c.name;
        EXPECT_EQ(buffer(4)[0], 0xC3) << c.name;
        EXPECT_EQ(buffer(4)[2], 0x07) << c.name;
        EXPECT_EQ(buffer(4)[3], 0xAA) << c.name << ": the rest stays as it was";
        // Whatever the header says, decoding stays inside the buffers.
        fill_buffer(0, 0);
        draw_box_image(4, 0, box.pixel_count, box.width, 50, 20);
    }
}

TEST_F(BoxImageTest, UnreadableFilesChangeNothing) {
    struct Case {
        const char* name;
        int size;  // -1: missing
    } cases[] = {{"missing", -1}, {"empty", 0}, {"half a header", 64}, {"one byte short", 127}};
    for (const Case& c : cases) {
        last_box_image = {11, 12, 132};  // what an earlier box left
        std::fill(buffer(4), buffer(4) + SCREEN_SIZE, 0xAA);
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string name = std::string("B") + std::to_string(&c - cases) + ".PCC";
#pragma GCC diagnostic pop
        if (c.size >= 0) {
            Bytes file = box_image_header(0, 0, 99, 99);
            file.resize(c.size);
            write_file(name, file);
        }
        const BoxImage box = load_box_image(4, name.c_str());
        EXPECT_EQ(box.width, 11) << c.name;
        EXPECT_EQ(box.height, 12) << c.name;
        EXPECT_EQ(box.pixel_count, 132) << c.name;
        EXPECT_EQ(last_box_image.pixel_count, 132) << c.name;
        EXPECT_EQ(buffer(4)[0], 0xAA) << c.name;
    }
}

TEST_F(BoxImageTest, StreamLengthAndTargetBuffer) {
    // A header only: sizes are read, the buffer keeps its bytes.
    write_file("HDR.PCC", box_image_header(0, 0, 9, 9));
    std::fill(buffer(4), buffer(4) + SCREEN_SIZE, 0xAA);
    EXPECT_EQ(load_box_image(4, "HDR.PCC").pixel_count, 100);
    EXPECT_EQ(buffer(4)[0], 0xAA);

    // A stream longer than a buffer contributes its first 64000 bytes.
    Bytes big = box_image_header(0, 0, 9, 9);
    for (int i = 0; i < 70000; ++i) big.push_back(static_cast<uint8_t>(i % 191));
    write_file("BIG.PCC", big);
    load_box_image(4, "BIG.PCC");
    EXPECT_EQ(buffer(4)[63999], 63999 % 191);

    // Buffer 0 and 5 read no stream but still set the sizes.
    fill_buffer(0x11, 0);
    write_file("SMALL.PCC", box_image_header(0, 0, 4, 1));
    EXPECT_EQ(load_box_image(0, "SMALL.PCC").pixel_count, 10);
    EXPECT_EQ(load_box_image(5, "HDR.PCC").pixel_count, 100);
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(display()[i], 0x11);
}

TEST_F(BoxImageTest, LoadedImageDrawsWhereTheBoxesPutIt) {
    write_file("REZIRA4.PCC", solid_box_image(0, 0, 219, 99, 9));
    const BoxImage box = load_box_image(4, "REZIRA4.PCC");
    fill_buffer(0, 0);
    draw_box_image(4, 0, box.pixel_count, box.width, 50, 20);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 50 && x < 270 && y >= 20 && y < 120;
            ASSERT_EQ(at(display(), x, y), inside ? 9 : 0) << x << "," << y;
        }
}

TEST_F(BoxImageTest, FadeStepsEveryComponentDownToBlack) {
    uint8_t reg255[3];
    vga_get_dac(255, reg255);
    for (int i = 0; i < PALETTE_SIZE; ++i) palette[i] = static_cast<uint8_t>(i % 64);
    const Bytes master(palette, palette + PALETTE_SIZE);
    const uint64_t t0 = headless_now_ms();
    fade_out(5);
    EXPECT_EQ(headless_now_ms() - t0, 63u * 5) << "one pause per step, 63 steps";
    for (int r = 0; r < 255; ++r) {
        uint8_t rgb[3];
        vga_get_dac(r, rgb);
        ASSERT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << "register " << r;
    }
    uint8_t after[3];
    vga_get_dac(255, after);
    EXPECT_EQ(0, std::memcmp(after, reg255, 3));
    EXPECT_EQ(Bytes(palette, palette + PALETTE_SIZE), master) << "the master palette is kept";
    for (int i = 0; i < PALETTE_SIZE; ++i) ASSERT_EQ(fade_palette[i], 0);
}

TEST_F(BoxImageTest, FadeStepCountFollowsTheBrightestByte) {
    struct Case {
        const char* name;
        uint8_t brightest;
        uint8_t pause;
        uint64_t ms;
    } cases[] = {
        {"all black: no step, no pause", 0, 5, 0}, {"largest byte 1: one step", 1, 5, 5},
        {"largest byte 20", 20, 5, 100},           {"pause 0", 40, 0, 0},
        {"a negative pause is none", 10, 0xFB, 0},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(palette), std::end(palette), 0);
        palette[100] = c.brightest;
        palette[3] = c.brightest / 2;
        // Register 1 shows a colour that the fade must overwrite when it steps.
        const uint8_t lit[3] = {30, 30, 30};
        vga_set_dac(1, 1, lit);
        const uint64_t t0 = headless_now_ms();
        fade_out(c.pause);
        EXPECT_EQ(headless_now_ms() - t0, c.ms) << c.name;
        uint8_t rgb[3];
        vga_get_dac(1, rgb);
        EXPECT_EQ(rgb[0], c.brightest == 0 ? 30 : 0) << c.name << ": loaded only when it steps";
        vga_get_dac(33, rgb);
        EXPECT_EQ(rgb[1], 0) << c.name;
    }
}

}  // namespace
