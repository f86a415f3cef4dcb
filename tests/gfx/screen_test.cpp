// Buffers, pictures and palette files, copies with the offset rules, page
// flipping and the dissolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "gfx/dissolve.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "support/machine_fixture.h"

namespace {

// Fixture for this suite. Colours and pixel positions can be checked directly because display() is
// plain memory of 320 x 200 bytes in graphics mode.
class ScreenTest : public MachineTest {
protected:
    void SetUp() override {
        // The base set-up goes first and the graphics mode is set on top of it, so a test starts
        // in that mode whatever the one before it did.
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
    }
};

// Pattern that differs from pixel to pixel and is never 0.
uint8_t pattern(int offset) { return static_cast<uint8_t>(1 + offset % 251); }

// Pixel i gets pattern(i + salt), so a test can work out the value at an offset without keeping a
// copy. Because 251 does not divide 320, a copy that is one row off shows as well as one that is a
// column off: offset 0 holds 1, offset 320 holds 1 + 69 = 70.
void fill_pattern(uint8_t* pixels, int salt) {
    for (int i = 0; i < SCREEN_SIZE; ++i) pixels[i] = static_cast<uint8_t>(1 + (i + salt) % 251);
}

TEST_F(ScreenTest, BufferIdsResolveToBuffersOrTheDisplay) {
    // Ids 1 to 4 name buffers of their own; 0 and the numbers from 5 up tried here fall back to
    // the display.
    struct Case {
        BufferId id;
        int buffer;  // 0 = display memory
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {255, 0}};
    // Both pages are tried because the display ids must follow the current draw page and not a
    // fixed address.
    for (int page = 0; page < 2; ++page) {
        vga_set_draw_page(page);
        for (const Case& c : cases) {
            uint8_t* expected = c.buffer == 0 ? vga_page(page) : buffer(c.buffer);
            EXPECT_EQ(buffer_pixels(c.id), expected) << "id " << int(c.id) << " page " << page;
        }
    }
}

TEST_F(ScreenTest, FillRectContinuesIntoTheNextRowPastTheRightEdge) {
    fill_buffer(5, 0);
    // The arguments are colour, width, height, x, y. Columns 310 to 329 are asked for; 320 to 329
    // have no place in the row and land at columns 0 to 9 of the row below, since a pixel's place
    // is just y * 320 + x.
    fill_rect(0, 20, 2, 310, 0);
    // Collecting the painted positions as a set catches stray pixels as well as missing ones. The
    // background is 5, so colour 0 marks what was painted.
    std::set<std::pair<int, int>> painted;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (at(display(), x, y) == 0) painted.insert({x, y});
    std::set<std::pair<int, int>> expected;
    // Row 1 appears in both loops: it holds its own right end and the spill from row 0, while row
    // 2 holds only the spill from row 1.
    for (int x = 310; x < 320; ++x) expected.insert({x, 0}), expected.insert({x, 1});
    for (int x = 0; x < 10; ++x) expected.insert({x, 1}), expected.insert({x, 2});
    EXPECT_EQ(painted, expected);
}

TEST_F(ScreenTest, PixelsOutsideTheBufferAreSkipped) {
    // What counts is the offset, not the column. At y = -2 with 3 rows, only row 0 lands, giving
    // 10 pixels; at x = 318 on row 199, offsets 63998 and 63999 land and the next two are dropped.
    // A zero width or negative height paints nothing.
    struct Case {
        const char* name;
        int16_t w, h, x, y;
        int inside;  // pixels that land in the buffer
    } cases[] = {
        {"above the top", 10, 3, 5, -2, 10},   {"below the bottom", 10, 3, 5, 198, 20},
        {"left of offset 0", 4, 1, -2, 0, 2},  {"past the last pixel", 4, 1, 318, 199, 2},
        {"entirely below", 50, 50, 0, 400, 0}, {"empty width", 0, 5, 10, 10, 0},
        {"negative height", 5, -1, 10, 10, 0},
    };
    for (const Case& c : cases) {
        fill_buffer(0, 0);
        fill_rect(7, c.w, c.h, c.x, c.y);
        int n = 0;
        for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] == 7;
        EXPECT_EQ(n, c.inside) << c.name;
    }
}

TEST_F(ScreenTest, BlitCopiesRowsWithOffsetRules) {
    fill_pattern(buffer(3), 0);
    fill_buffer(0, 0);
    // The order is source id, source x and y, width, height, target id, target x and y. Each row
    // puts 20 pixels at columns 300 to 319 and 10 more at the start of the next row.
    blit(3, 10, 20, 30, 5, 0, 300, 100);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 30; ++c) {
            const int target = (100 + r) * 320 + 300 + c;  // wraps into the next row
            EXPECT_EQ(display()[target], pattern((20 + r) * 320 + 10 + c)) << r << "," << c;
        }
    }
    // Everything else stays 0.
    int changed = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) changed += display()[i] != 0;
    // 30 x 5 = 150. The spilled pixels at columns 0 to 9 never meet the ones at 300 to 319, and
    // the pattern has no 0, so each copied pixel is counted once.
    EXPECT_EQ(changed, 150);
}

// Fixes the copy direction for overlapping areas: bytes go one at a time from low to high offsets.
// Moving 4 bytes from 0 to 1 in 1,2,3,4,5,6 reads back what was just written and spreads the 1; a
// memmove would give 1,1,2,3,4,6 and fail here.
TEST_F(ScreenTest, BlitWithinOneBufferRepeatsOverwrittenBytes) {
    struct Case {
        const char* name;
        int16_t sx, tx, width;
        std::vector<uint8_t> row;  // first bytes of row 0 afterwards
    } cases[] = {
        {"to a later position", 0, 1, 4, {1, 1, 1, 1, 1, 6}},
        {"two further", 0, 2, 4, {1, 2, 1, 2, 1, 2}},
        {"to an earlier position", 1, 0, 4, {2, 3, 4, 5, 5, 6}},
    };
    for (const Case& c : cases) {
        // Each case spoils the row, so 1 to 8 is written afresh before the next one.
        for (int i = 0; i < 8; ++i) buffer(1)[i] = static_cast<uint8_t>(i + 1);
        blit(1, c.sx, 0, c.width, 1, 1, c.tx, 0);
        for (size_t i = 0; i < c.row.size(); ++i) EXPECT_EQ(buffer(1)[i], c.row[i]) << c.name << " " << i;
    }
}

TEST_F(ScreenTest, BlitTransparentKeepsTargetUnderZero) {
    // Even columns are 0 and odd ones 41, 43, 45 and 47, so both kinds of pixel alternate within
    // one short row.
    for (int x = 0; x < 8; ++x) at(buffer(2), x, 0) = static_cast<uint8_t>(x % 2 == 0 ? 0 : 40 + x);
    fill_buffer(9, 0);
    blit_transparent(2, 0, 0, 8, 1, 0, 100, 50);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(display(), 100 + x, 50), x % 2 == 0 ? 9 : 40 + x);
    // The same row copied with the plain blit, one line lower: here the zeros are written over the
    // 9s, which is the difference between the two calls.
    blit(2, 0, 0, 8, 1, 0, 100, 51);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(display(), 100 + x, 51), x % 2 == 0 ? 0 : 40 + x);
}

// The fallback to the display holds for a source id (9) and for a target id (200) alike.
TEST_F(ScreenTest, BlitTreatsUnknownIdsAsTheDisplay) {
    fill_buffer(0, 0);
    at(display(), 3, 3) = 77;
    blit(9, 3, 3, 1, 1, 4, 0, 0);  // display -> buffer 4
    EXPECT_EQ(at(buffer(4), 0, 0), 77);
    blit(4, 0, 0, 1, 1, 200, 10, 10);  // buffer 4 -> display
    EXPECT_EQ(at(display(), 10, 10), 77);
}

TEST_F(ScreenTest, WholeCopiesAndFillsObeyBufferNumbers) {
    fill_pattern(buffer(1), 3);
    fill_buffer(4, 0);
    // Unlike blit and fill_buffer, the whole-screen copies do not read these numbers as the
    // display; they do nothing, so the display stays filled with 4.
    for (BufferId bad : {BufferId(0), BufferId(5), BufferId(255)}) {
        copy_to_screen(bad);
        copy_from_screen(bad);
    }
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(display()[i], 4);
    EXPECT_EQ(buffer(1)[0], pattern(3));

    copy_to_screen(1);
    EXPECT_EQ(0, std::memcmp(display(), buffer(1), SCREEN_SIZE));
    fill_buffer(7, 5);  // 5 means the display memory here
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(display()[i], 7);
    // Only the named buffer takes the screen: buffer 3 becomes all 7 while buffer 1 keeps its
    // pattern.
    copy_from_screen(3);
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(buffer(3)[i], 7);
    EXPECT_EQ(buffer(1)[0], pattern(3));
}

TEST_F(ScreenTest, PageFlipping) {
    bind_display_memory();
    EXPECT_EQ(display_page, 0);
    // begin_frame points drawing at display_page; show_frame puts that page in view and moves
    // display_page to the other one. Five rounds use both pages more than once: after frame 1 the
    // next page is 1, after frame 2 it is 0 again.
    for (int frame = 1; frame <= 5; ++frame) {
        const uint8_t before = display_page;
        begin_frame();
        EXPECT_EQ(display_page, before) << "begin_frame never changes the page";
        EXPECT_EQ(vga_draw_page(), before);
        EXPECT_EQ(buffer_pixels(0), vga_page(before));
        show_frame();
        EXPECT_EQ(vga_shown_page(), before);
        EXPECT_EQ(display_page, frame % 2) << "after " << frame << " frames";
        // Until the next begin_frame, drawing reaches the page in view.
        EXPECT_EQ(vga_draw_page(), vga_shown_page());
    }
}

TEST_F(ScreenTest, SetPaletteLoadsRegistersUpTo254Only) {
    uint8_t reg255[3];
    // Register 255 is read before the load, as its colour comes from the mode and not from the
    // palette array.
    vga_get_dac(255, reg255);
    // Values stay within 0 to 63, the range of a VGA colour component, so the registers can return
    // them unchanged.
    for (int i = 0; i < PALETTE_SIZE; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
    // Bytes 765 to 767 are the triple for register 255 (255 * 3 = 765), which set_palette must
    // leave out.
    palette[765] = palette[766] = palette[767] = 63;
    set_palette();
    for (int r = 0; r < 255; ++r) {
        uint8_t rgb[3];
        vga_get_dac(r, rgb);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(rgb[k], palette[r * 3 + k]) << "register " << r;
    }
    uint8_t after[3];
    vga_get_dac(255, after);
    EXPECT_EQ(0, std::memcmp(after, reg255, 3)) << "register 255 keeps the mode's colour";
}

TEST_F(ScreenTest, LoadPictureTakesWhatTheFileHolds) {
    struct Case {
        const char* name;
        int file_size;  // -1: no file
        BufferId id;
        int replaced;  // leading bytes of buffer 1 that come from the file
    } cases[] = {
        {"missing", -1, 1, 0},
        {"short", 1000, 1, 1000},
        {"exact", 64000, 1, 64000},
        {"long", 70000, 1, 64000},
        {"empty", 0, 1, 0},
        {"display is no target", 64000, 0, 0},
        {"buffer 5 is no target", 64000, 5, 0},
    };
    for (const Case& c : cases) {
        // The file holds bytes 0 to 199, while the markers are 238 in the buffer and 221 on the
        // display, so a byte from the file can't be mistaken for an untouched one.
        std::fill(buffer(1), buffer(1) + SCREEN_SIZE, 0xEE);
        fill_buffer(0xDD, 0);
        Bytes file;
        for (int i = 0; i < c.file_size; ++i) file.push_back(static_cast<uint8_t>(i % 200));
        // The case's index in the table makes the file name, P0.PIC onwards, so no case finds a
        // file written by another. This is what keeps the first one missing.
        const std::string name = std::string("P") + std::to_string(&c - cases) + ".PIC";
        // A size of 0 still creates a file, an empty one; only -1 leaves it out.
        if (c.file_size >= 0) write_file(name, file);
        load_picture(c.id, name.c_str());
        for (int i = 0; i < SCREEN_SIZE; ++i) {
            // A short file replaces only its own length and leaves the rest of the buffer as it
            // was; a long one stops at 64000.
            const uint8_t expected = i < c.replaced ? static_cast<uint8_t>(i % 200) : 0xEE;
            ASSERT_EQ(buffer(1)[i], expected) << c.name << " at " << i;
            ASSERT_EQ(display()[i], 0xDD) << c.name;
        }
    }
    // Every opened file is closed again: far more loads than any handle table.
    write_file("SAME.PIC", Bytes(10, 1));
    for (int i = 0; i < 300; ++i) load_picture(5, "SAME.PIC");
    // The load after the 300 must still find its file and deliver all ten bytes, index 9 being the
    // last.
    load_picture(2, "SAME.PIC");
    EXPECT_EQ(buffer(2)[9], 1);
}

TEST_F(ScreenTest, LoadPaletteTakesUpTo768Bytes) {
    struct Case {
        const char* name;
        int file_size;
        int replaced;
    } cases[] = {{"missing", -1, 0}, {"short", 10, 10}, {"exact", 768, 768}, {"long", 900, 768}};
    for (const Case& c : cases) {
        // The short file holds 0 to 9, so the filler 50 shows that the palette entries after it
        // were not cleared.
        std::fill(std::begin(palette), std::end(palette), 50);
        Bytes file;
        for (int i = 0; i < c.file_size; ++i) file.push_back(static_cast<uint8_t>(i % 60));
        const std::string name = std::string("C") + std::to_string(&c - cases) + ".PAL";
        if (c.file_size >= 0) write_file(name, file);
        uint8_t dac_before[3];
        // Loading only fills the palette array; the registers change when set_palette is called.
        // Register 1 is sampled on both sides of the load to show this.
        vga_get_dac(1, dac_before);
        load_palette(name.c_str());
        for (int i = 0; i < PALETTE_SIZE; ++i)
            ASSERT_EQ(palette[i], i < c.replaced ? i % 60 : 50) << c.name << " at " << i;
        uint8_t dac_after[3];
        vga_get_dac(1, dac_after);
        EXPECT_EQ(0, std::memcmp(dac_before, dac_after, 3)) << "loading does not touch the adapter";
    }
}

TEST_F(ScreenTest, DissolveOrderVisitsEveryPixelOnce) {
    std::vector<int> seen(SCREEN_SIZE, 0);
    uint16_t b = 0;
    int taken = 0;
    // The sequence runs through 16-bit values, of which 1536 are not pixel offsets and are
    // skipped. A cycle shorter than 65536 would count some offsets twice and others not at all.
    for (int step = 0; step < 65536; ++step) {
        b = dissolve_next(b);
        if (b >= SCREEN_SIZE) continue;
        // Only the first 64000 usable values are counted per offset; a surplus shows up in taken
        // instead.
        if (taken < SCREEN_SIZE) ++seen[b];
        ++taken;
    }
    EXPECT_EQ(taken, SCREEN_SIZE) << "one full period holds each offset once";
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(seen[i], 1) << "offset " << i;
}

// The first offsets the dissolves copy and the wrap at 16 bits, as figures
// worked out by hand rather than by the formula.
TEST_F(ScreenTest, DissolveOrderStartsAtItsKnownOffsets) {
    struct Step {
        uint16_t from, to;
    };
    // The pairs agree with 17 * from + 87 kept to 16 bits: 17 * 87 + 87 = 1566, and 65535 gives
    // 1114182, which wraps to 70.
    const Step steps[] = {{0, 87}, {87, 1566}, {1566, 26709}, {65535, 70}};
    for (const Step& s : steps) EXPECT_EQ(dissolve_next(s.from), s.to) << s.from;
}

TEST_F(ScreenTest, DissolveBringsTheWholeBufferOverTime) {
    fill_pattern(buffer(2), 11);
    fill_buffer(0, 0);
    // The time is taken from the headless clock, so the bounds below concern the waits of the
    // dissolve itself.
    const uint64_t t0 = headless_now_ms();
    dissolve(2);
    EXPECT_EQ(0, std::memcmp(display(), buffer(2), SCREEN_SIZE));
    const uint64_t took = headless_now_ms() - t0;
    EXPECT_GE(took, 300u) << "paced so its build-up is seen";
    EXPECT_LE(took, 1000u);

    fill_buffer(0, 0);
    for (BufferId bad : {BufferId(0), BufferId(5)}) {
        dissolve(bad);
        dissolve_rect(bad, 0, 0, 319, 199, 0, 0, 0);
    }
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(display()[i], 0);
}

TEST_F(ScreenTest, DissolveRectMovesTheRectangleToItsTarget) {
    // Buffer 3: rows 76..140 striped, with zero pixels in every third column.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) at(buffer(3), x, y) = x % 3 == 0 ? 0 : static_cast<uint8_t>(100 + y % 50);
    struct Case {
        const char* name;
        uint8_t transparent;
    } cases[] = {{"transparent", 1}, {"opaque", 0}};
    for (const Case& c : cases) {
        fill_buffer(5, 0);
        // The corners are inclusive: rows 76 to 140 are 65 rows and land on 0 to 64. Column 1 of
        // row 0, for example, takes 100 + 76 % 50 = 126.
        dissolve_rect(3, 0, 76, 319, 140, 0, 0, c.transparent);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                uint8_t expected = 5;
                if (y <= 64) {
                    const uint8_t src = at(buffer(3), x, y + 76);
                    // Zero pixels let the 5 underneath show only when the transparent flag is set;
                    // the opaque case writes them.
                    expected = (src == 0 && c.transparent) ? 5 : src;
                }
                ASSERT_EQ(at(display(), x, y), expected) << c.name << " " << x << "," << y;
            }
        }
    }
}

TEST_F(ScreenTest, DissolveRectSkipsTargetsOutsideTheBuffer) {
    fill_pattern(buffer(1), 0);
    fill_buffer(0, 0);
    // A 20x20 corner whose target runs past the bottom and wraps at the right.
    dissolve_rect(1, 10, 10, 29, 29, 310, 190, 0);
    int changed = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) changed += display()[i] != 0;
    // Rows 190..199 take 10 source rows; each of 20 pixels lands in the buffer
    // except the ones that wrap past offset 63999 on the last row (10 of them).
    EXPECT_EQ(changed, 10 * 20 - 10);
    // The source corner (10,10) goes to (310,190). Ten columns on, the target is offset 190 * 320
    // + 320, which is column 0 of row 191.
    EXPECT_EQ(at(display(), 310, 190), pattern(10 * 320 + 10));
    EXPECT_EQ(at(display(), 0, 191), pattern(10 * 320 + 20)) << "no clipping at the right edge";
}

TEST_F(ScreenTest, DissolveRectTakesOnlyThePartOfTheRectangleOnThePicture) {
    fill_pattern(buffer(2), 5);
    // Zeros at every seventh offset give the transparent case something to leave out.
    for (int i = 0; i < SCREEN_SIZE; i += 7) buffer(2)[i] = 0;
    struct Case {
        const char* name;
        int16_t left, top, right, bottom, tx, ty;
        uint8_t transparent;
    } cases[] = {
        {"corner before the picture", -5, -7, 30, 20, 0, 0, 0},
        {"past the right and bottom edges", 300, 180, 400, 260, 10, 10, 1},
        {"whole picture moved down", -1, -1, 320, 200, 0, 3, 0},
        {"right of left: empty", 50, 50, 40, 60, 0, 0, 0},
        {"below the picture: empty", 0, 200, 319, 250, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_buffer(9, 0);
        // Clipping must not move the picture: the target belongs to the corner as given, even if
        // it lies outside. With left -5 and top -7, pixel (0,0) lands at column 5, row 7.
        dissolve_rect(2, c.left, c.top, c.right, c.bottom, c.tx, c.ty, c.transparent);
        // The expected screen is built by a plain loop. The dissolve may visit pixels in another
        // order, since no two source pixels share a target offset.
        std::vector<uint8_t> expected(SCREEN_SIZE, 9);
        for (int y = std::max<int>(c.top, 0); y <= std::min<int>(c.bottom, 199); ++y) {
            for (int x = std::max<int>(c.left, 0); x <= std::min<int>(c.right, 319); ++x) {
                const uint8_t p = at(buffer(2), x, y);
                const int to = (c.ty + y - c.top) * 320 + c.tx + x - c.left;
                if ((c.transparent && p == 0) || to < 0 || to >= SCREEN_SIZE) continue;
                expected[static_cast<size_t>(to)] = p;
            }
        }
        ASSERT_EQ(0, std::memcmp(display(), expected.data(), SCREEN_SIZE));
    }
}

}  // namespace
