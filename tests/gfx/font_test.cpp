// The font file, glyph lookup, and the three ways of drawing text.
#include <gtest/gtest.h>

#include <set>

#include "gfx/font.h"
#include "support/machine_fixture.h"

namespace {

// Checks text drawing by reading pixels back: a test puts known bits in the font, draws a text or
// number, and compares the columns that hold its colour with columns worked out by hand. One
// helper turns glyphs into solid bars so that cell positions show, another reads a row of the
// display as a set of columns, and the others spell out the expected bars. A glyph paints 5
// columns of a cell 6 wide, which is where the figures in the cases come from.
class FontTest : public MachineTest {
protected:
    // The display is cleared to 0 after the mode is set, so a colour found later was put there by
    // the test itself.
    void SetUp() override {
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
        fill_buffer(0, 0);
    }

    // Every glyph a full 5x8 block: the painted columns show where cells went.
    static void load_block_font() {
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 8; ++r) font[c * 8 + r] = 0xFF;  // bits 5..7 are never drawn
    }

    // Columns of row y that hold colour.
    static std::set<int> columns(int y, uint8_t colour) {
        // Looks at the display only; text drawn on another buffer is not found. The set is sorted,
        // so its first element is the leftmost column of that colour.
        std::set<int> out;
        for (int x = 0; x < 320; ++x)
            if (at(display(), x, y) == colour) out.insert(x);
        return out;
    }

    // Both ends belong to the set: range(10, 14) is the five painted columns of one glyph.
    static std::set<int> range(int from, int to) {
        std::set<int> out;
        for (int x = from; x <= to; ++x) out.insert(x);
        return out;
    }

    static std::set<int> join(std::initializer_list<std::set<int>> parts) {
        std::set<int> out;
        for (const auto& p : parts) out.insert(p.begin(), p.end());
        return out;
    }
};

// A negative x asks for centring, whatever its value, and counts 6 columns per character. "A B"
// counts 18, so it starts at (320 - 18) / 2 = 151; its space then advances only 3, which puts B at
// 151 + 6 + 3 = 160. For 54 characters the sum gives -2, and the start is held at 0.
TEST_F(FontTest, TextPlacement) {
    load_block_font();
    struct Case {
        const char* name;
        std::string text;
        int16_t x;
        std::set<int> painted;
    } cases[] = {
        {"empty", "", 10, {}},
        {"empty centred", "", -1, {}},
        {"two glyphs leave the cell column", "AB", 10, join({range(10, 14), range(16, 20)})},
        {"a space advances 3, centring counts it as 6", "A B", -1, join({range(151, 155), range(160, 164)})},
        {"centred single glyph", "A", -5, range(157, 161)},
        {"53 characters start at 1", std::string(53, 'X'), -1, {}},
        {"54 characters start at 0", std::string(54, 'X'), -1, {}},
    };
    for (const Case& c : cases) {
        fill_buffer(0, 0);
        draw_text(0, c.text.c_str(), c.x, 50, 15, -1);
        const std::set<int> got = columns(50, 15);
        // Long texts are checked by their start and first gap, so their cases leave the painted
        // set empty. From column 0 the 54th glyph sits at 318 and runs on into the next row, which
        // also colours row 58; the check after this one therefore excuses these lengths.
        if (c.text.size() >= 53) {
            const int start = c.text.size() == 53 ? 1 : 0;
            EXPECT_EQ(*got.begin(), start) << c.name;
            EXPECT_EQ(got.count(start + 5), 0u) << c.name << ": empty column after the first glyph";
        } else {
            EXPECT_EQ(got, c.painted) << c.name;
        }
        // Glyphs are 8 rows tall: row 58 stays clear.
        EXPECT_TRUE(columns(58, 15).empty() || c.text.size() >= 53) << c.name;
    }
}

TEST_F(FontTest, GlyphsComeFromTheFontBits) {
    // Glyph 'A': a diagonal; bit k of row r is column k.
    for (int r = 0; r < 8; ++r) font['A' * 8 + r] = static_cast<uint8_t>(1 << (r % 5));
    draw_text(0, "A", 100, 20, 4, -1);
    // The sixth column is the gap between cells and must stay 0. Rows 5 to 7 start the diagonal
    // over at columns 0 to 2.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(at(display(), 100 + c, 20 + r), c == r % 5 ? 4 : 0) << r << "," << c;
    // Bits 5..7 never show.
    font['B' * 8] = 0xE0;
    draw_text(0, "B", 200, 20, 4, -1);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(at(display(), 200 + c, 20), 0);

    struct Case {
        uint8_t character, row, column;
        bool expected;
    } cases[] = {
        {'A', 0, 0, true},    {'A', 0, 1, false}, {'A', 3, 3, true},
        {'A', 7, 2, true},    {'A', 0, 8, false},  // past the byte
        {255, 200, 0, false},                      // past the font
    };
    // Positions outside the data count as unpainted: column 8 is beyond the eight bits of a row,
    // and character 255 with row 200 gives index 255 * 8 + 200 = 2240, beyond the font's 2048
    // bytes.
    for (const Case& c : cases)
        EXPECT_EQ(glyph_pixel(c.character, c.row, c.column), c.expected)
            << int(c.character) << " " << int(c.row) << " " << int(c.column);
}

// 193 without its top bit is 65. The two glyphs hold different bits, 0x01 for column 0 and 0x1E
// for columns 1 to 4, so using the wrong one would change the set.
TEST_F(FontTest, HighCodesShowTheGlyphOfTheLowerHalf) {
    font[65 * 8] = 0x01;
    font[193 * 8] = 0x1E;  // never used
    const char text[] = {static_cast<char>(193), 0};
    draw_text(0, text, 10, 10, 3, -1);
    EXPECT_EQ(columns(10, 3), range(10, 10));
    // 160 is 32 after masking: a space.
    const char space[] = {static_cast<char>(160), 'A', 0};
    fill_buffer(0, 0);
    draw_text(0, space, 10, 10, 3, -1);
    EXPECT_EQ(columns(10, 3), range(13, 13));
}

TEST_F(FontTest, BackgroundPaintsOnlyTheGlyphCells) {
    for (int r = 0; r < 8; ++r) font['I' * 8 + r] = 0x04;  // middle column
    fill_buffer(1, 0);
    draw_text(0, "I I", 20, 30, 15, 9);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(columns(30 + r, 15), (std::set<int>{22, 31})) << r;
        EXPECT_EQ(columns(30 + r, 9), join({range(20, 21), range(23, 24), range(29, 30), range(32, 33)}))
            << "row " << r << ": not the empty column nor the space";
    }
}

// Depends on the font holding no set bits when a test starts. Without a background such glyphs
// leave no trace; with one, their cells are still painted at the usual places.
TEST_F(FontTest, MissingFontDrawsOnlyBackgrounds) {
    draw_text(0, "AB", 10, 10, 15, -1);
    EXPECT_TRUE(columns(10, 15).empty());
    draw_text(0, "AB", 10, 10, 15, 6);
    EXPECT_EQ(columns(10, 6), join({range(10, 14), range(16, 20)}));
}

TEST_F(FontTest, FontFileIsReadUpTo2048Bytes) {
    struct Case {
        const char* name;
        int size;  // -1 missing
        int replaced;
    } cases[] = {{"missing", -1, 0}, {"short", 8 * 66, 8 * 66}, {"exact", 2048, 2048}, {"long", 3000, 2048}};
    for (const Case& c : cases) {
        std::fill(std::begin(font), std::end(font), 0x55);
        Bytes file;
        for (int i = 0; i < c.size; ++i) file.push_back(static_cast<uint8_t>(i * 3));
            // A GCC 12 false positive in std::string's inlined insert (optimised builds):
            // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string name = std::string("F") + std::to_string(&c - cases) + ".FNT";
#pragma GCC diagnostic pop
        // The name carries the case's index, so the missing case cannot pick up a file written for
        // another one.
        if (c.size >= 0) write_file(name, file);
        load_font(name.c_str());
        for (int i = 0; i < FONT_SIZE; ++i)
            ASSERT_EQ(font[i], i < c.replaced ? static_cast<uint8_t>(i * 3) : 0x55) << c.name << " " << i;
    }
}

TEST_F(FontTest, TextPastTheEdgesWrapsOrIsSkipped) {
    load_block_font();
    draw_text(0, "AB", 316, 10, 15, -1);  // A at 316..320: its last column wraps
    EXPECT_EQ(columns(10, 15), range(316, 319));
    // Row 11: A's row 1, the column of A's row 0 that wrapped, and B's row 0,
    // which starts at 322, that is at column 2 of row 11.
    EXPECT_EQ(columns(11, 15), join({range(0, 0), range(2, 6), range(316, 319)}));
    fill_buffer(0, 0);
    // Of the eight rows only 196 to 199 are inside, which leaves 4 rows of 5 pixels.
    draw_text(0, "A", 0, 196, 15, -1);  // rows 200..203 fall off the bottom
    int n = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] == 15;
    EXPECT_EQ(n, 4 * 5);
    fill_buffer(0, 0);
    // A negative y does not centre as a negative x does: rows -3 to -1 are dropped and five rows
    // remain.
    draw_text(0, "A", 10, -3, 15, -1);
    n = 0;
    for (int i = 0; i < SCREEN_SIZE; ++i) n += display()[i] == 15;
    EXPECT_EQ(n, 5 * 5);
}

// The start is x minus 6 per character, the sign included: 987 at 299 starts at 299 - 18 = 281.
// For 12 at 5 the result is -7, which must become 0 before the text is drawn, because a negative x
// would centre it.
TEST_F(FontTest, NumbersEndJustLeftOfX) {
    load_block_font();
    struct Case {
        const char* name;
        int32_t value;
        int16_t x;
        std::set<int> painted;
    } cases[] = {
        {"three digits", 987, 299, join({range(281, 285), range(287, 291), range(293, 297)})},
        {"pushed right to 0", 12, 5, join({range(0, 4), range(6, 10)})},
        {"zero", 0, 100, range(94, 98)},
        {"negative has its sign cell", -5, 100, join({range(88, 92), range(94, 98)})},
    };
    for (const Case& c : cases) {
        fill_buffer(0, 0);
        draw_number(0, c.value, c.x, 60, 15, -1);
        EXPECT_EQ(columns(60, 15), c.painted) << c.name;
    }
    // The widest value, 11 characters, fits its text.
    fill_buffer(0, 0);
    draw_number(0, INT32_MIN, 319, 60, 15, -1);
    EXPECT_EQ(*columns(60, 15).begin(), 319 - 66);
}

// The block font shows only where digits go; the marked font lets the text be read back, so wrong
// digits or a wrong order are caught too. 40961 does not fit a signed 16-bit value.
TEST_F(FontTest, NumbersShowTheirDigits) {
    load_marked_font();
    draw_number(0, -2147483647, 300, 100, 15, -1);
    EXPECT_EQ(read_marked_text(display(), 100, 15).text, "-2147483647");
    fill_buffer(0, 0);
    draw_number(1, 40961, 100, 100, 15, -1);
    EXPECT_EQ(read_marked_text(buffer(1), 100, 15).text, "40961");
    EXPECT_EQ(read_marked_text(display(), 100, 15).first_x, -1) << "drawn on buffer 1 only";
}

// The times come to 10 ms for each of a glyph's 8 rows, 80 per glyph; spaces cost nothing, so "AB
// C" takes 240.
TEST_F(FontTest, TypeTextPausesAfterEveryGlyphRow) {
    load_block_font();
    struct Case {
        const char* text;
        uint64_t ms;
    } cases[] = {{"", 0}, {"A", 80}, {"AB C", 240}, {"   ", 0}};
    for (const Case& c : cases) {
        fill_buffer(0, 0);
        fill_buffer(0, 4);
        const uint64_t t0 = headless_now_ms();
        type_text(c.text, -1, 40, 15, -1);
        EXPECT_EQ(headless_now_ms() - t0, c.ms) << c.text;
        // Both targets were cleared to 0 first, so the whole screens can be compared byte by byte.
        draw_text(4, c.text, -1, 40, 15, -1);
        EXPECT_EQ(0, std::memcmp(display(), buffer(4), SCREEN_SIZE)) << c.text << ": same picture as draw_text";
    }
}

}  // namespace
