// The SDL backend's DOS pieces that need no host: the paragraph pool, the
// file-name check and the text screen left in the terminal at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sdl/dos_names.h"
#include "platform/sdl/paragraph_pool.h"
#include "platform/sdl/text_dump.h"

namespace {

// Exercises three independent helpers with plain values and buffers. The pool hands out start
// addresses counted from the base given to init, and a block's start is also what release takes to
// free it. The name check answers yes or no, and the text dump turns a grid of character cells
// into a UTF-8 string.
TEST(SdlParagraphPool, FirstFitOverTheWholePool) {
    ParagraphPool pool;
    pool.init(0x1000, 40960);
    uint16_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(pool.alloc(0x100, &a));
    ASSERT_TRUE(pool.alloc(0x200, &b));
    ASSERT_TRUE(pool.alloc(0x100, &c));
    EXPECT_EQ(a, 0x1000);
    EXPECT_EQ(b, 0x1100);
    EXPECT_EQ(c, 0x1300);

    pool.release(b);
    // The freed gap runs from 0x1100 to 0x12FF; taking 0x180 leaves 0x80, so the next 0x100 goes
    // behind c, at 0x1400.
    ASSERT_TRUE(pool.alloc(0x180, &d));  // fits the freed gap: first fit
    EXPECT_EQ(d, 0x1100);
    uint16_t e = 0;
    ASSERT_TRUE(pool.alloc(0x100, &e));  // too big for the rest of that gap
    EXPECT_EQ(e, 0x1400);

    pool.release(0x7777);  // unknown: ignored
    EXPECT_EQ(pool.count, 4);
    // The blocks end at 0x1500. The 0x80 gap is free too but not joined to the tail, so it does
    // not count.
    EXPECT_EQ(pool.largest_free(), 40960u - 0x500u);
}

TEST(SdlParagraphPool, RefusesWhatDoesNotFit) {
    ParagraphPool pool;
    pool.init(0x1000, 40960);
    uint16_t s = 0;
    EXPECT_FALSE(pool.alloc(40961, &s));
    EXPECT_FALSE(pool.alloc(0, &s));
    ASSERT_TRUE(pool.alloc(40960, &s));
    EXPECT_EQ(s, 0x1000);
    EXPECT_FALSE(pool.alloc(1, &s));
    pool.release(0x1000);
    EXPECT_TRUE(pool.alloc(40960, &s));

    ParagraphPool many;
    many.init(0x1000, 40960);
    int granted = 0;
    // One-paragraph blocks make the block table run out; the last five requests must fail.
    for (int i = 0; i < ParagraphPool::MAX_BLOCKS + 5; ++i) granted += many.alloc(1, &s) ? 1 : 0;
    EXPECT_EQ(granted, ParagraphPool::MAX_BLOCKS);  // a full table fails, no overrun
}

TEST(SdlDosNames, OnlyPlainNamesOfTheWorkingDirectory) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Two dots are refused even inside a name, as in A..B.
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
    };
    for (const Case& c : cases) EXPECT_EQ(dos_plain_name(c.name), c.ok) << (c.name ? c.name : "(null)");
}

TEST(SdlTextDump, TrimsBlanksAndKeepsLayout) {
    uint8_t screen[25][80];
    // Rows and columns count from 1, and the string's terminating zero is not copied.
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
    // The 21 newlines are the empty rows 4 to 24. In the last row the blanks between the two
    // characters stay: 1 + 78 + 1 = 80 cells, with code 0x84 written as two UTF-8 bytes.
    const std::string expect = "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD\n\n    drei\n" +
                               std::string(21, '\n') + "\xC3\xA4" + std::string(78, ' ') + "x\n";
    EXPECT_EQ(dump, expect);
}

}  // namespace
