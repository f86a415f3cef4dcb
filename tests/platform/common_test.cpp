// What every backend shares (src/platform/common), tested once: the
// paragraph pool, the file-name check, the text dump, the console rules,
// the glyph set and the default colour registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/common/console_screen.h"
#include "platform/common/default_dac.h"
#include "platform/common/delay_carry.h"
#include "platform/common/glyphs.h"
#include "platform/common/paragraph_pool.h"
#include "platform/common/plain_name.h"
#include "platform/common/text_dump.h"
#include "platform/display.h"

namespace {

// ---------------------------------------------------------------------------
// Paragraph pool.

TEST(ParagraphPool, FirstFitOverTheWholePool) {
    ParagraphPool pool;
    pool_init(pool, 0x1000, 40960);
    uint16_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(pool_alloc(pool, 0x100, &a));
    ASSERT_TRUE(pool_alloc(pool, 0x200, &b));
    ASSERT_TRUE(pool_alloc(pool, 0x100, &c));
    EXPECT_EQ(a, 0x1000);
    EXPECT_EQ(b, 0x1100);
    EXPECT_EQ(c, 0x1300);

    pool_release(pool, b);
    ASSERT_TRUE(pool_alloc(pool, 0x180, &d));  // fits the freed gap: first fit
    EXPECT_EQ(d, 0x1100);
    uint16_t e = 0;
    ASSERT_TRUE(pool_alloc(pool, 0x100, &e));  // too big for the rest of that gap
    EXPECT_EQ(e, 0x1400);

    pool_release(pool, 0x7777);  // unknown: ignored
    EXPECT_EQ(pool.blocks.size(), 4u);
    EXPECT_EQ(pool_largest_free(pool), 40960u - 0x500u);
}

TEST(ParagraphPool, FreedNeighboursMergeIntoOneGap) {
    ParagraphPool pool;
    pool_init(pool, 0x1000, 1000);
    uint16_t a = 0, b = 0, c = 0, d = 0, e = 0;
    ASSERT_TRUE(pool_alloc(pool, 100, &a));
    ASSERT_TRUE(pool_alloc(pool, 200, &b));
    ASSERT_TRUE(pool_alloc(pool, 700, &c));
    EXPECT_EQ(c, 0x1000 + 300);
    EXPECT_FALSE(pool_alloc(pool, 1, &d));  // full
    pool_release(pool, a);
    EXPECT_FALSE(pool_alloc(pool, 101, &d));
    ASSERT_TRUE(pool_alloc(pool, 60, &d));  // into the first hole
    EXPECT_EQ(d, a);
    pool_release(pool, b);
    ASSERT_TRUE(pool_alloc(pool, 240, &e));  // the merged hole of 40 + 200
    EXPECT_EQ(e, 0x1000 + 60);
    EXPECT_LE(e + 240, c);  // blocks never overlap
}

TEST(ParagraphPool, RefusesWhatDoesNotFit) {
    ParagraphPool pool;
    pool_init(pool, 0x1000, 40960);
    uint16_t s = 0;
    EXPECT_FALSE(pool_alloc(pool, 40961, &s));
    EXPECT_FALSE(pool_alloc(pool, 1, nullptr));
    ASSERT_TRUE(pool_alloc(pool, 40960, &s));
    EXPECT_EQ(s, 0x1000);
    EXPECT_FALSE(pool_alloc(pool, 1, &s));
    EXPECT_FALSE(pool_alloc(pool, 0, &s));  // even an empty block needs its paragraph
    pool_release(pool, 0x1000);
    EXPECT_TRUE(pool_alloc(pool, 40960, &s));

    ParagraphPool none;
    pool_init(none, 0x1000, 0);
    EXPECT_FALSE(pool_alloc(none, 1, &s));
    EXPECT_EQ(pool_largest_free(none), 0u);
}

// DOS grants a request of zero paragraphs; each such block is a block of
// its own that can be freed.
TEST(ParagraphPool, ZeroParagraphsGetASegmentOfTheirOwn) {
    ParagraphPool pool;
    pool_init(pool, 0x1000, 40960);
    uint16_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(pool_alloc(pool, 0, &a));
    ASSERT_TRUE(pool_alloc(pool, 0, &b));
    ASSERT_TRUE(pool_alloc(pool, 16, &c));
    EXPECT_EQ(a, 0x1000);
    EXPECT_EQ(b, 0x1001);
    EXPECT_EQ(c, 0x1002);
    pool_release(pool, a);
    pool_release(pool, b);
    EXPECT_EQ(pool_largest_free(pool), 40960u - 18u);  // the tail gap
    ASSERT_TRUE(pool_alloc(pool, 2, &a));
    EXPECT_EQ(a, 0x1000);
}

// No table limit: the pool grants one-paragraph blocks until the memory,
// not a bookkeeping table, runs out.
TEST(ParagraphPool, GrantsSmallBlocksUntilTheMemoryIsGone) {
    ParagraphPool pool;
    pool_init(pool, 0x1000, 300);
    std::set<uint16_t> segments;
    uint16_t s = 0;
    while (pool_alloc(pool, 1, &s)) ASSERT_TRUE(segments.insert(s).second) << s;
    EXPECT_EQ(segments.size(), 300u);
    EXPECT_EQ(*segments.begin(), 0x1000);
    EXPECT_EQ(*segments.rbegin(), 0x1000 + 299);
}

// ---------------------------------------------------------------------------
// File names and the text dump.

TEST(DosNames, OnlyPlainNamesOfTheWorkingDirectory) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"ZARORI1.PIC", true},
        {"quenda.dat", true},
        {"A", true},
        {nullptr, false},
        {"", false},
        {".", false},
        {"..", false},
        {"../VIDUVI.LEV", false},
        {"sub/FILE", false},
        {"/etc/passwd", false},
        {"C:\\ZELO1.MSD", false},
        {"A..B", false},
        {"..OK.DAT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_plain_name(c.name), c.ok) << (c.name ? c.name : "(null)");
}

TEST(TextDump, TrimsBlanksAndKeepsLayout) {
    uint8_t screen[25][80];
    auto put = [&](int row, int col, const char* s) { std::memcpy(&screen[row - 1][col - 1], s, std::strlen(s)); };
    std::memset(screen, ' ', sizeof screen);
    EXPECT_EQ(text_screen_dump(&screen[0][0], 80, 25), "");

    put(1, 1, "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD");
    EXPECT_EQ(text_screen_dump(&screen[0][0], 80, 25), "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD\n");

    put(3, 5, "drei");
    screen[3][0] = 0;  // never written counts as blank
    put(25, 80, "x");
    screen[24][0] = 0x84;
    const std::string dump = text_screen_dump(&screen[0][0], 80, 25);
    const std::string expect = "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD\n\n    drei\n" +
                               std::string(21, '\n') + "\xC3\xA4" + std::string(78, ' ') + "x\n";
    EXPECT_EQ(dump, expect);
}

// ---------------------------------------------------------------------------
// Console rules.

class ConsoleRules : public ::testing::Test {
protected:
    void SetUp() override {
        console_screen_clear(screen);
        page.assign(VGA_PAGE_SIZE, 0);
    }

    std::string row_text(int row) const {
        std::string s;
        for (int col = 1; col <= CONSOLE_COLUMNS; ++col) s += console_screen_char_at(screen, col, row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // The 8x8 cell at (col, row) of the page.
    std::vector<uint8_t> cell(int col, int row) const {
        std::vector<uint8_t> out;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) out.push_back(page[((row - 1) * 8 + y) * VGA_WIDTH + (col - 1) * 8 + x]);
        return out;
    }

    // The cell a lone character draws at (1, 1) of a blank page.
    std::vector<uint8_t> shape_of(char c) {
        std::fill(page.begin(), page.end(), 0);
        console_screen_set_cursor(screen, 1, 1);
        const char text[2] = {c, 0};
        console_screen_write(screen, page.data(), text);
        return cell(1, 1);
    }

    void write_text(const char* text) { console_screen_write(screen, nullptr, text); }
    void write_page(const char* text) { console_screen_write(screen, page.data(), text); }

    ConsoleScreen screen;
    std::vector<uint8_t> page;
};

TEST_F(ConsoleRules, TextCursorIsClampedAndLinesWrapAndScroll) {
    console_screen_set_cursor(screen, -4, 0);
    write_text("A");
    EXPECT_EQ(console_screen_char_at(screen, 1, 1), 'A');
    console_screen_set_cursor(screen, 200, 90);
    write_text("BC");  // B in the last cell scrolls at once, C starts row 25
    EXPECT_EQ(console_screen_char_at(screen, 80, 24), 'B');
    EXPECT_EQ(console_screen_char_at(screen, 1, 25), 'C');
    EXPECT_EQ(console_screen_char_at(screen, 1, 1), ' ');  // row 1 scrolled away
    write_text("\nD\rE");
    EXPECT_EQ(console_screen_char_at(screen, 1, 24), 'C');
    EXPECT_EQ(console_screen_char_at(screen, 1, 25), 'E');
    EXPECT_EQ(console_screen_char_at(screen, 0, 1), ' ');
    EXPECT_EQ(console_screen_char_at(screen, 81, 1), ' ');
    EXPECT_EQ(console_screen_char_at(screen, 1, 26), ' ');
}

TEST_F(ConsoleRules, AFullTextRowMovesTheCursorOnAtOnce) {
    console_screen_set_cursor(screen, 1, 3);
    write_text(std::string(80, 'x').c_str());
    EXPECT_EQ(screen.col, 1);
    EXPECT_EQ(screen.row, 4);
    write_text("\ny");  // so a line of 80 and a newline leave an empty row
    EXPECT_EQ(row_text(4), "");
    EXPECT_EQ(row_text(5), "y");
}

TEST_F(ConsoleRules, OtherControlCodesPrintNothing) {
    console_screen_set_cursor(screen, 1, 1);
    write_text("a\x01\x07\x08\tb");
    EXPECT_EQ(row_text(1), "ab");
    std::fill(page.begin(), page.end(), 99);
    console_screen_set_cursor(screen, 1, 1);
    write_page("\x1B");
    EXPECT_EQ(cell(1, 1), std::vector<uint8_t>(64, 99));
    EXPECT_EQ(screen.col, 1);
}

TEST_F(ConsoleRules, GraphicsRowsWrapAtFortyColumnsAndLeaveTheTextAlone) {
    const std::vector<uint8_t> a = shape_of('A'), b = shape_of('B'), c = shape_of('C');
    std::fill(page.begin(), page.end(), 0);
    console_screen_clear(screen);
    write_text("keep");
    console_screen_set_cursor(screen, 40, 1);
    write_page("AB");
    EXPECT_EQ(cell(40, 1), a);
    EXPECT_EQ(cell(1, 2), b);
    EXPECT_EQ(screen.col, 2);
    // A cursor set past column 40 starts the next row before drawing.
    std::fill(page.begin(), page.end(), 0);
    console_screen_set_cursor(screen, 60, 5);
    write_page("C");
    EXPECT_EQ(cell(1, 6), c);
    EXPECT_EQ(row_text(1), "keep");
}

TEST_F(ConsoleRules, GraphicsPageScrollsOneCharacterRowPastTheLast) {
    const std::vector<uint8_t> z = shape_of('Z');
    for (int i = 0; i < VGA_PAGE_SIZE; ++i) page[i] = static_cast<uint8_t>(i / VGA_WIDTH);  // colour = pixel row
    console_screen_set_cursor(screen, 1, 25);
    write_page("\n");
    EXPECT_EQ(screen.row, 25);
    for (int y = 0; y < VGA_HEIGHT - 8; ++y) ASSERT_EQ(page[y * VGA_WIDTH + 7], y + 8) << y;
    for (int y = VGA_HEIGHT - 8; y < VGA_HEIGHT; ++y) ASSERT_EQ(page[y * VGA_WIDTH + 300], 0) << y;
    // The 40th character of the last row scrolls too.
    console_screen_set_cursor(screen, 40, 25);
    write_page("Z");
    EXPECT_EQ(cell(40, 24), z);
}

TEST_F(ConsoleRules, CharactersDrawOpaqueInColourFifteenOnZero) {
    std::fill(page.begin(), page.end(), 200);
    console_screen_set_cursor(screen, 32, 8);
    write_page(" 61 ");
    for (int y = 0; y < VGA_HEIGHT; ++y)
        for (int x = 0; x < VGA_WIDTH; ++x) {
            const uint8_t p = page[y * VGA_WIDTH + x];
            if (x >= 248 && x < 280 && y >= 56 && y < 64)
                ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
            else
                ASSERT_EQ(p, 200) << x << "," << y;
        }
    EXPECT_EQ(cell(32, 8), std::vector<uint8_t>(64, 0));  // the space is an opaque blank
}

// ---------------------------------------------------------------------------
// Glyph set.

TEST_F(ConsoleRules, EveryPrintableCharacterHasItsOwnShape) {
    // Digits are needed for the countdown; the rest must at least be
    // visible and distinguishable, the German letters included.
    std::set<std::vector<uint8_t>> shapes;
    std::vector<int> codes;
    for (int c = 33; c < 127; ++c) codes.push_back(c);
    for (int c : {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1}) codes.push_back(c);
    for (int c : codes) {
        const std::vector<uint8_t> shape = shape_of(static_cast<char>(c));
        EXPECT_NE(shape, std::vector<uint8_t>(64, 0)) << c;
        EXPECT_TRUE(shapes.insert(shape).second) << "duplicate shape for " << c;
    }
}

TEST(Glyphs, CodesWithoutAGlyphAreBlank) {
    for (int c : {0, 31, 127, 0x80, 0xB3, 0xFF}) {
        const uint8_t* rows = console_glyph(static_cast<uint8_t>(c));
        for (int r = 0; r < GLYPH_SIZE; ++r) EXPECT_EQ(rows[r], 0) << c << " row " << r;
    }
}

// ---------------------------------------------------------------------------
// Default colour registers.

// The VGA BIOS's layout: text colours, greys, then rings of hues that
// start at blue and pass magenta, red, yellow, green and cyan.
TEST(DefaultDac, HoldsTheTextColoursGreysAndHueRings) {
    uint8_t dac[256 * 3];
    std::memset(dac, 77, sizeof dac);
    vga_default_dac(dac);
    struct Reg {
        int reg;
        uint8_t r, g, b;
    };
    const Reg regs[] = {
        {0, 0, 0, 0},   {1, 0, 0, 42},    {6, 42, 21, 0}, {7, 42, 42, 42}, {8, 21, 21, 21}, {15, 63, 63, 63},
        {16, 0, 0, 0},  {31, 63, 63, 63}, {32, 0, 0, 63}, {36, 63, 0, 63}, {40, 63, 0, 0},  {44, 63, 63, 0},
        {48, 0, 63, 0}, {52, 0, 63, 63},  {248, 0, 0, 0}, {255, 0, 0, 0},
    };
    for (const Reg& x : regs) {
        SCOPED_TRACE(x.reg);
        EXPECT_EQ(dac[x.reg * 3 + 0], x.r);
        EXPECT_EQ(dac[x.reg * 3 + 1], x.g);
        EXPECT_EQ(dac[x.reg * 3 + 2], x.b);
    }
    for (int i = 0; i < 256 * 3; ++i) ASSERT_LE(dac[i], 63) << i;
    // The grey ramp rises step by step.
    for (int i = 17; i < 32; ++i) EXPECT_GT(dac[i * 3], dac[(i - 1) * 3]) << i;
}

}  // namespace

namespace {

// Runs delays of `ms` back to back on a host that wakes `late_us` after
// each deadline (and never before it), starting the next delay
// `pause_us` after the last one ended; returns the total time taken.
int64_t run_delays(int count, uint32_t ms, int64_t late_us, int64_t pause_us) {
    DelayCarry carry;
    int64_t now = 1000000;
    const int64_t begin = now;
    for (int i = 0; i < count; ++i) {
        if (i > 0) now += pause_us;
        const int64_t deadline = delay_deadline(carry, now, ms);
        now = std::max(now, deadline) + late_us;
        delay_ended(carry, deadline, now);
    }
    return now - begin - (count - 1) * pause_us;
}

// Runs delays of `ms` on a host that ends a delay at once when its deadline
// is no later than the next frame boundary (every frame_us), and otherwise
// at the deadline; the game takes pause_us between delays. Returns where
// the last delay's deadline falls after the start, and counts the sleeps.
int64_t run_ahead(int count, uint32_t ms, int64_t frame_us, int64_t pause_us, int* sleeps) {
    DelayCarry carry;
    int64_t now = 0, deadline = 0;
    *sleeps = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) now += pause_us;
        deadline = delay_deadline(carry, now, ms);
        const int64_t next_frame = (now / frame_us + 1) * frame_us;
        if (deadline > now && deadline > next_frame) {
            now = deadline;
            ++*sleeps;
        }
        delay_ended(carry, deadline, now);
    }
    return deadline;
}

}  // namespace

TEST(DelayCarry, DelaysEndedBeforeTheirDeadlineKeepTheRunsLength) {
    struct Case {
        const char* what;
        int count;
        uint32_t ms;
        int64_t pause_us;
        int64_t want_us;
        int min_sleeps, max_sleeps;
    };
    // Frames of 16.667 ms.
    const Case cases[] = {
        // The title: 5 ms frames, one sleep per 16.7 ms frame, not per delay.
        {"5 ms frames", 40, 5, 0, 200000, 11, 13},
        // The game working longer than the gap between delays while ahead
        // must not forget the early time; still at most a sleep a frame.
        {"work between delays", 20, 5, 8000, 20 * 5000 + 19 * 8000, 1, 16},
        // Delays longer than a frame all sleep.
        {"long delays", 5, 30, 0, 150000, 5, 5},
    };
    for (const Case& c : cases) {
        int sleeps = 0;
        EXPECT_EQ(run_ahead(c.count, c.ms, 16667, c.pause_us, &sleeps), c.want_us) << c.what;
        EXPECT_GE(sleeps, c.min_sleeps) << c.what;
        EXPECT_LE(sleeps, c.max_sleeps) << c.what;
    }
}

TEST(DelayCarry, RunsOfDelaysKeepTheirLengthOnALateHost) {
    struct Case {
        const char* what;
        int count;
        uint32_t ms;
        int64_t late_us;
        int64_t pause_us;
        int64_t want_us;
    };
    const Case cases[] = {
        {"punctual host", 10, 5, 0, 0, 50000},
        // Each overrun is paid back by the next delay; only the last one shows.
        {"late by 3 ms", 10, 5, 3000, 0, 53000},
        // A delay shorter than the lateness still takes the lateness, no less.
        {"late by more than a delay", 10, 2, 4000, 0, 42000},
        // A pause longer than the gap forgets the debt: every delay overruns.
        {"pauses between delays", 10, 5, 3000, 6000, 80000},
        // A huge stall is paid back at most 20 ms at a time.
        {"one stall", 2, 30, 100000, 0, 30000 + 100000 + 30000 - 20000 + 100000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_delays(c.count, c.ms, c.late_us, c.pause_us), c.want_us) << c.what;
    }
}
