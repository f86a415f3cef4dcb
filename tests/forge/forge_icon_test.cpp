// The icon beside the data set: indexed PNGs an install can use as they
// are, colour 0 clear, outlined and lit at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forge_art.h"
#include "forge_output.h"
#include "formats/png/png.h"

namespace {

using forge_test::Bytes;

// PNG numbers are big-endian. Each byte is widened before its shift, so a top byte of 0x80 or more
// never lands in an int's sign bit. The caller must make sure that four bytes remain at the given
// place.
uint32_t be32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The chunks of a PNG file by type, in order (empty when it is no PNG).
std::vector<std::pair<std::string, Bytes>> chunks(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> out;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) return out;
    // Twelve bytes surround each body: four of length, four of type and four of CRC. A chunk with
    // a one-byte body therefore moves the walk on by 13.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = be32(png, at);
        // A length running past the end of the file stops the walk; the chunks found before it are
        // still returned.
        if (at + 12 + len > png.size()) break;
        out.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                       Bytes(png.begin() + at + 8, png.begin() + at + 8 + len)});
        at += 12 + len;
    }
    return out;
}

// The step within a ramp of 16 colours, 0 being the darkest: TILE_COLOUR_FIRST + 30 gives 14. A
// colour below the first would give a negative remainder, so check the range before calling.
int shade(uint8_t c) { return (c - TILE_COLOUR_FIRST) % 16; }

TEST(ForgeIcon, EverySizeIsAnIndexedPngWithColourZeroClear) {
    const Bytes& pal = forge_test::forged_palette();
    for (const int size : FORGE_ICON_SIZES) {
        SCOPED_TRACE(size);
        const std::string path = forge_test::forged_dir() + "/icons/zeltox-" + std::to_string(size) + ".png";
        int w = 0, h = 0;
        std::vector<uint8_t> pixels, rgb;
        ASSERT_TRUE(png_read_indexed(path.c_str(), &w, &h, &pixels, &rgb));
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        // Ties the file to the generator, so the next test can examine the generated pixels
        // without opening a PNG.
        EXPECT_EQ(pixels, forge_icon_pixels(size));
        // Six-bit palette values widen to eight bits by repeating their top two bits below: 63
        // becomes 252 | 3 = 255, and 0 stays 0.
        for (int i = 0; i < 768; ++i) ASSERT_EQ(rgb[i], (pal[i] << 2) | (pal[i] >> 4)) << "palette byte " << i;
        // tRNS after PLTE and before the pixels: entry 0 clear, the rest
        // (not listed) opaque.
        std::vector<std::string> order;
        Bytes trns;
        for (const auto& [type, body] : chunks(forge_test::read_file(path))) {
            order.push_back(type);
            if (type == "tRNS") trns = body;
        }
        EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
        EXPECT_EQ(trns, Bytes{0});
    }
}

TEST(ForgeIcon, EachSizeIsOutlinedAndKeepsItsHighlight) {
    for (const int size : FORGE_ICON_SIZES) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> p = forge_icon_pixels(size);
        ASSERT_EQ(p.size(), static_cast<size_t>(size * size));
        // Places outside the picture read as clear, so neighbour checks need no bounds of their
        // own.
        const auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= size || y >= size ? 0 : p[y * size + x]; };
        int opaque = 0, glint = 0, outline_gaps = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t c = at(x, y);
                if (c == 0) continue;
                ASSERT_GE(c, TILE_COLOUR_FIRST);
                ASSERT_LE(c, TILE_COLOUR_LAST);
                ++opaque;
                glint += shade(c) >= 14;
                // Only the four straight neighbours count; a clear pixel touching diagonally makes
                // no border.
                const bool border = at(x - 1, y) == 0 || at(x + 1, y) == 0 || at(x, y - 1) == 0 || at(x, y + 1) == 0;
                outline_gaps += border && shade(c) != 0;
            }
        // A margin all round; the gem, wider than high, fills the width.
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(at(i, 0), 0);
            EXPECT_EQ(at(0, i), 0);
            EXPECT_EQ(at(i, size - 1), 0);
            EXPECT_EQ(at(size - 1, i), 0);
        }
        // Integer division rounds down: size 16 gives 89, so at least 90 pixels must be opaque.
        EXPECT_GT(opaque, size * size * 35 / 100);
        int left = size, right = -1;
        // Measured on the middle row alone. At size 16 the bound is 14, just what the one-pixel
        // margins leave; an empty row gives a negative width and fails.
        for (int x = 0; x < size; ++x)
            if (at(x, size / 2) != 0) left = std::min(left, x), right = std::max(right, x);
        EXPECT_GE(right - left + 1, size * 9 / 10);
        EXPECT_EQ(outline_gaps, 0) << "the dark outline is closed";
        EXPECT_GT(glint, 0) << "the highlight survives at this size";
    }
}

}  // namespace
