// The palette, the font and the pictures whose parts the game copies
// about: the pass-code strip, the result pieces, the counter fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "forge_output.h"

namespace {

using forge_test::Bytes;

uint8_t at(const Bytes& picture, int x, int y) { return picture[y * 320 + x]; }

TEST(ForgePalette, SixBitRampsAndTheColoursTheGameNames) {
    const Bytes& p = forge_test::forged_palette();
    ASSERT_EQ(p.size(), 768u);
    for (size_t i = 0; i < p.size(); ++i) ASSERT_LE(p[i], 63) << "entry " << i / 3;
    // 0 black to 15 white through neutral greys.
    for (int i = 0; i <= 15; ++i) {
        EXPECT_EQ(p[i * 3], p[i * 3 + 1]) << i;
        EXPECT_EQ(p[i * 3], p[i * 3 + 2]) << i;
        if (i > 0) {
            EXPECT_GT(p[i * 3], p[(i - 1) * 3]) << i;
        }
    }
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[15 * 3], 63);
    const auto rgb = [&p](int c) { return std::array<int, 3>{p[c * 3], p[c * 3 + 1], p[c * 3 + 2]}; };
    // 36 warm yellow, 38 clear red, each bright on the black screen.
    EXPECT_GT(rgb(36)[0], 50);
    EXPECT_GT(rgb(36)[1], 40);
    EXPECT_LT(rgb(36)[2], 30);
    EXPECT_GT(rgb(38)[0], 50);
    EXPECT_LT(rgb(38)[1], 20);
    EXPECT_LT(rgb(38)[2], 20);
    for (int c : {15, 36, 38, 40}) EXPECT_GE(forge_test::contrast(p, static_cast<uint8_t>(c), 0), 4.0) << c;
    // The strong highlight stands out on dark and on light places alike.
    EXPECT_GE(forge_test::contrast(p, 40, 15), 3.0);
}

TEST(ForgeFont, AGlyphForEveryPrintableCharacterIn5x8) {
    const Bytes f = forge_test::forged("Z88.FNT");
    ASSERT_EQ(f.size(), 2048u);
    std::set<std::array<uint8_t, 8>> shapes;
    for (int c = 33; c <= 126; ++c) {
        std::array<uint8_t, 8> g{};
        bool any = false;
        for (int row = 0; row < 8; ++row) {
            g[row] = f[c * 8 + row];
            // Only columns 0..4 are drawn; a bit beyond would be lost.
            EXPECT_EQ(g[row] & 0xE0, 0) << "char " << c << " row " << row;
            any = any || g[row] != 0;
        }
        EXPECT_TRUE(any) << "char " << c << " is empty";
        EXPECT_TRUE(shapes.insert(g).second) << "char " << c << " looks like another";
        // Capitals and digits keep off the bottom row, so lines 10 pixels
        // apart never touch.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            EXPECT_EQ(g[7], 0) << "char " << c;
        }
    }
    // The space is never drawn; the underscore shows a typed space.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(f[32 * 8 + row], 0);
}

TEST(ForgePassCode, StripIsOpaqueAndTheSymbolsDiffer) {
    const Bytes code = forge_test::forged("ZARORI3.PIC");
    ASSERT_EQ(code.size(), 64000u);
    // The symbols (rows 0..63) and the slot strip (rows 76..140) are copied
    // with colour 0 see-through: a 0 would let the screen under them show.
    for (int y = 0; y <= 140; ++y) {
        if (y >= 64 && y < 76) continue;
        for (int x = 0; x < 320; ++x) ASSERT_NE(at(code, x, y), 0) << x << ", " << y;
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            int differ = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) differ += at(code, 64 * a + x, y) != at(code, 64 * b + x, y);
            EXPECT_GT(differ, 400) << "symbols " << a + 1 << " and " << b + 1;
        }
}

struct Piece {
    const char* name;
    int x0, y0, x1, y1;
    bool fills;  // reaches all four sides of its rectangle
};

// The source rectangles the game copies the result pieces from. A is only
// the plaque at the board's foot: nothing of it lies loose on the tiles.
const Piece PIECES[] = {
    {"A plaque", 0, 0, 135, 125, false},   {"B title band", 0, 139, 205, 199, true},
    {"C within", 210, 139, 319, 167, true}, {"D over", 221, 168, 307, 179, true},
    {"E far over", 211, 183, 315, 195, true}, {"F tally", 160, 0, 310, 138, true},
};

TEST(ForgeResultPieces, EachFillsItsRectangleAndNothingLiesOutside) {
    const Bytes p = forge_test::forged("ZARORI8.PIC");
    ASSERT_EQ(p.size(), 64000u);
    for (const Piece& piece : PIECES) {
        int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
        for (int y = piece.y0; y <= piece.y1; ++y)
            for (int x = piece.x0; x <= piece.x1; ++x)
                if (at(p, x, y) != 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (!piece.fills) continue;
        EXPECT_EQ(x0, piece.x0) << piece.name;
        EXPECT_EQ(y0, piece.y0) << piece.name;
        EXPECT_EQ(x1, piece.x1) << piece.name;
        EXPECT_EQ(y1, piece.y1) << piece.name;
    }
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool in = false;
            for (const Piece& piece : PIECES)
                in = in || (x >= piece.x0 && x <= piece.x1 && y >= piece.y0 && y <= piece.y1);
            if (!in && at(p, x, y) != 0) ++outside;
        }
    EXPECT_EQ(outside, 0);
    // Above its plaque (local rows 102..125) A leaves the solved board in
    // view, corners included.
    int covered = 0;
    for (int y = 0; y < 102; ++y)
        for (int x = 0; x <= 135; ++x) covered += at(p, x, y) != 0;
    EXPECT_EQ(covered, 0);
}

// The colour most of the sheet's digit rectangles have: the sprites are
// copied opaque, so the counter fields must be the same colour.
uint8_t digit_background(const Bytes& sheet) {
    std::array<int, 256> count{};
    for (int y = 12; y < 12 + 16 * 9 + 24; ++y)
        for (int x = 303; x < 319; ++x) ++count[at(sheet, x, y)];
    return static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

TEST(ForgeCounterFields, MatchTheDigitSprites) {
    const Bytes sheet = forge_test::forged("ZARORI1.PIC");
    ASSERT_EQ(sheet.size(), 64000u);
    const uint8_t bg = digit_background(sheet);
    struct Field {
        const char* screen;
        int top;    // the digits' first row
        int first;  // leftmost pixel of the widest number shown
    };
    // Scores of six digits at y 95, move counters of four digits at y 146.
    const Field fields[] = {{"ZARORI0.PIC", 95, 214},  {"ZARORI0.PIC", 146, 246}, {"ZARORI6.PIC", 95, 214},
                            {"ZARORI6.PIC", 146, 246}, {"ZARORI11.PIC", 95, 214}, {"ZARORI11.PIC", 146, 246},
                            {"ZARORI10.PIC", 146, 246}};
    for (const Field& f : fields) {
        const Bytes s = forge_test::forged(f.screen);
        ASSERT_EQ(s.size(), 64000u);
        int other = 0;
        for (int y = f.top; y < f.top + 24; ++y)
            for (int x = f.first; x <= 309; ++x) other += at(s, x, y) != bg;
        EXPECT_EQ(other, 0) << f.screen << " field at y " << f.top;
    }
}

}  // namespace
