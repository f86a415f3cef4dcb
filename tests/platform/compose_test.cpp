// The picture both the window and the page show: DAC widening in either
// pixel layout, the driver's pointer clipped at the screen's edges, and the
// text screen's pointer cell and cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/common/compose.h"

namespace {

// Checks the functions that turn palette-indexed pages and text cells into 32-bit pixels, with all
// input built in memory. compose_palette makes a lookup table from the DAC; compose_graphics takes
// such a table and a page and lays the pointer on top, and compose_graphics_rect does the same for
// part of the screen. The graphics tests fill their tables by hand, so a widening error fails only
// the palette test. Expected colours come from compose_pack, which is why its own byte order is
// pinned to literal values here.
TEST(ComposePalette, WidensSixBitsInEitherLayout) {
    uint8_t dac[256][3] = {};
    // Widening has to fill the low bits as well: 32 shifted left by two is 128, and its top two
    // bits added below give 130. A bare shift would also leave 63 at 252 instead of full 255.
    dac[1][0] = 63, dac[1][1] = 32, dac[1][2] = 1;  // 255, 130, 4
    // 0x7F masked to six bits is 63, so red must come out as 255, the same as for a plain 63.
    dac[2][0] = 0x7F;                               // bits above six ignored
    for (PixelLayout layout : {PixelLayout::ARGB, PixelLayout::RGBA_BYTES}) {
        uint32_t lut[256];
        compose_palette(dac, layout, lut);
        EXPECT_EQ(lut[0], compose_pack(layout, 0, 0, 0));
        EXPECT_EQ(lut[1], compose_pack(layout, 255, 130, 4));
        EXPECT_EQ(lut[2], compose_pack(layout, 255, 0, 0));
    }
    EXPECT_EQ(compose_pack(PixelLayout::ARGB, 1, 2, 3), 0xFF010203u);
    // Canvas image data: red, green, blue, alpha in memory.
    const uint32_t px = compose_pack(PixelLayout::RGBA_BYTES, 1, 2, 3);
    // Looking at the bytes in memory order keeps the check independent of the host's byte order,
    // which a comparison with an integer literal would not.
    uint8_t bytes[4];
    std::memcpy(bytes, &px, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 255);
}

TEST(ComposeGraphics, PointerOverThePageClippedAtEveryEdge) {
    std::vector<uint8_t> page(VGA_PAGE_SIZE);
    // Page values run from 1 to 7, so the page shows only the greys 0xFF010101 to 0xFF070707. A
    // black or white pixel can then come only from the pointer.
    for (int i = 0; i < VGA_PAGE_SIZE; ++i) page[i] = static_cast<uint8_t>(i % 7 + 1);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u;
    const uint32_t black = compose_pack(PixelLayout::ARGB, 0, 0, 0);
    const uint32_t white = compose_pack(PixelLayout::ARGB, 255, 255, 255);
    struct Case {
        int px, py;
    };
    // Exactly sized output: ASan reports any write past the screen.
    for (const Case c : {Case{0, 0}, Case{315, 190}, Case{319, 199}, Case{-5, -8}}) {
        // A new buffer for each position keeps pixels of the previous picture from satisfying a
        // check. At (-5, -8) all three sample points are off the screen, so only the loop over the
        // page tests that position.
        std::vector<uint32_t> out(VGA_PAGE_SIZE);
        compose_graphics(page.data(), lut, true, c.px, c.py, PixelLayout::ARGB, out.data());
        const auto at = [&](int x, int y) { return out[y * VGA_WIDTH + x]; };
        const auto page_at = [&](int x, int y) { return lut[page[y * VGA_WIDTH + x]]; };
        const auto inside = [](int x, int y) { return x >= 0 && x < VGA_WIDTH && y >= 0 && y < VGA_HEIGHT; };
        if (inside(c.px, c.py)) {
            EXPECT_EQ(at(c.px, c.py), black) << c.px << "," << c.py << ": hot spot";
        }
        if (inside(c.px + 1, c.py + 2)) {
            EXPECT_EQ(at(c.px + 1, c.py + 2), white) << c.px << "," << c.py << ": fill";
        }
        // Only the pointer at (0, 0) gets here: from 315 and 319 the sample falls at x 325 and
        // 329, and from (-5, -8) it lies above the screen.
        if (inside(c.px + 10, c.py)) {
            EXPECT_EQ(at(c.px + 10, c.py), page_at(c.px + 10, c.py)) << "clear of the arrow";
        }
        // Outside the pointer's rectangle the page shows through.
        for (int y = 0; y < VGA_HEIGHT; ++y) {
            for (int x = 0; x < VGA_WIDTH; ++x) {
                // The rectangle is left out because it mixes arrow pixels with page pixels; the
                // samples above stand for it.
                if (x >= c.px && x < c.px + POINTER_W && y >= c.py && y < c.py + POINTER_H) continue;
                ASSERT_EQ(at(x, y), page_at(x, y)) << x << "," << y << " with the pointer at " << c.px << "," << c.py;
            }
        }
    }
    std::vector<uint32_t> hidden(VGA_PAGE_SIZE);
    // The hidden pointer sits at (0, 0), where a drawn one would leave its black hot spot, so the
    // first pixel is enough to tell.
    compose_graphics(page.data(), lut, false, 0, 0, PixelLayout::ARGB, hidden.data());
    EXPECT_EQ(hidden[0], lut[page[0]]);
}

TEST(ComposeGraphics, ARectangleWritesWhatTheWholePictureHasThereAndNothingElse) {
    std::vector<uint8_t> page(VGA_PAGE_SIZE);
    // Neighbouring pixels differ by 13 and pixels one row apart by 144, both modulo 251, so a
    // rectangle copied from a shifted column or row does not match.
    for (int i = 0; i < VGA_PAGE_SIZE; ++i) page[i] = static_cast<uint8_t>(i * 13 % 251);
    uint32_t lut[256];
    // Indices up to 250, the largest on the page, stay below 24 bits when multiplied, so no two of
    // them share a colour.
    for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010203u;
    struct Case {
        int x, y, w, h;  // the rectangle
        int px, py;      // the pointer, cut by the rectangle's edge in some
    };
    // Besides whole and inner rectangles, these hang over the edges: (-4, -4, 10, 10) leaves
    // columns and rows 0 to 5, and (300, 180, 50, 50) leaves 20 by 20 pixels. The one of width 0
    // must write nothing.
    const Case cases[] = {
        {0, 0, 320, 200, 100, 100}, {100, 90, 8, 8, 95, 85},      {312, 192, 8, 8, 315, 190},
        {-4, -4, 10, 10, -3, -3},   {300, 180, 50, 50, 310, 185}, {50, 50, 0, 5, 50, 50},
    };
    std::vector<uint32_t> whole(VGA_PAGE_SIZE);
    for (const Case& c : cases) {
        compose_graphics(page.data(), lut, true, c.px, c.py, PixelLayout::ARGB, whole.data());
        // The filler's top byte is 0x12 while page and pointer colours have 0xFF there, so a pixel
        // written outside the rectangle can't pass for an untouched one.
        std::vector<uint32_t> out(VGA_PAGE_SIZE, 0x12345678u);
        compose_graphics_rect(page.data(), lut, true, c.px, c.py, PixelLayout::ARGB, c.x, c.y, c.w, c.h, out.data());
        for (int y = 0; y < VGA_HEIGHT; ++y)
            for (int x = 0; x < VGA_WIDTH; ++x) {
                // The rectangle needs no clipping here, since x and y only visit the screen.
                const bool in = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const uint32_t expect = in ? whole[y * VGA_WIDTH + x] : 0x12345678u;
                ASSERT_EQ(out[y * VGA_WIDTH + x], expect)
                    << x << "," << y << " for the rectangle at " << c.x << "," << c.y;
            }
    }
}

// A font with one full glyph and blanks for all other codes makes each cell a single colour, so
// any pixel of it can be sampled. The arrays are static because the caller keeps using the
// returned pointer.
const uint8_t* solid_glyph(uint8_t code) {
    static const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static const uint8_t blank[8] = {};
    return code == '#' ? solid : blank;
}

TEST(ComposeText, GlyphsPointerCellAndCursor) {
    uint8_t cells[CONSOLE_ROWS][CONSOLE_COLUMNS];
    std::memset(cells, ' ', sizeof cells);
    cells[0][0] = '#';
    cells[2][3] = '#';
    // Pointer on the solid cell (2, 3), cursor under the blank cell (5, 10).
    const TextScreenView view{cells, solid_glyph, 6, 11, true, true, 3, 2};
    std::vector<uint32_t> out(COMPOSE_TEXT_W * COMPOSE_TEXT_H);
    compose_text(view, PixelLayout::ARGB, out.data());
    const uint32_t fg = compose_pack(PixelLayout::ARGB, 0xAA, 0xAA, 0xAA),
                   bg = compose_pack(PixelLayout::ARGB, 0, 0, 0);
    const auto cell_px = [&](int col, int row, int x, int y) {
        return out[(row * 16 + y) * COMPOSE_TEXT_W + col * 8 + x];
    };
    EXPECT_EQ(cell_px(0, 0, 0, 0), fg);
    EXPECT_EQ(cell_px(0, 0, 7, 15), fg);  // rows doubled: 16 tall
    EXPECT_EQ(cell_px(1, 0, 0, 0), bg);
    EXPECT_EQ(cell_px(3, 2, 4, 4), bg);  // the pointer inverts its cell
    EXPECT_EQ(cell_px(5, 10, 0, 12), bg);
    EXPECT_EQ(cell_px(5, 10, 0, 13), fg);  // the cursor: rows 13 and 14
    EXPECT_EQ(cell_px(5, 10, 7, 14), fg);
    EXPECT_EQ(cell_px(5, 10, 0, 15), bg);

    // The same cells go into the same buffer with both flags off, so the inverted cell and the
    // cursor of the first picture have to be painted over.
    const TextScreenView off{cells, solid_glyph, 6, 11, false, false, 3, 2};
    compose_text(off, PixelLayout::ARGB, out.data());
    EXPECT_EQ(cell_px(3, 2, 4, 4), fg);
    EXPECT_EQ(cell_px(5, 10, 0, 13), bg);
}

}  // namespace
