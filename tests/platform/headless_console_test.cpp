// The headless console: the text grid behind console_char_at and the
// shots, and the 8x8 characters drawn into the draw page. The rules both
// backends share are tested in common_test.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/headless_fixture.h"

namespace {

using HeadlessConsole = HeadlessFixture;

std::string row_text(int row) {
    std::string s;
    for (int col = 1; col <= CONSOLE_COLUMNS; ++col) s += console_char_at(col, row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The 8x8 cell at (col, row) of a page, one byte per pixel.
std::vector<uint8_t> cell(int page, int col, int row) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out.push_back(vga_page(page)[((row - 1) * 8 + y) * VGA_WIDTH + (col - 1) * 8 + x]);
    return out;
}

TEST_F(HeadlessConsole, TextModeWritesAtTheCursor) {
    vga_set_mode(VGA_MODE_TEXT);
    console_set_cursor(1, 1);
    console_write("Sie scheinen");
    console_set_cursor(5, 3);
    console_write("ab\ncd");
    console_write("e");
    EXPECT_EQ(row_text(1), "Sie scheinen");
    EXPECT_EQ(row_text(3), "    ab");
    EXPECT_EQ(row_text(4), "cde");
    EXPECT_EQ(console_char_at(0, 1), ' ');
    EXPECT_EQ(console_char_at(81, 1), ' ');
    EXPECT_EQ(console_char_at(1, 26), ' ');
    // Setting the mode clears the grid.
    vga_set_mode(VGA_MODE_TEXT);
    EXPECT_EQ(row_text(1), "");
}

TEST_F(HeadlessConsole, TextScreenHasTwentyFiveTrimmedLines) {
    vga_set_mode(VGA_MODE_TEXT);
    console_set_cursor(1, 1);
    console_write("RAZ   ");
    console_set_cursor(3, 25);
    console_write("x y");
    std::string expected = "RAZ\n" + std::string(23, '\n') + "  x y\n";
    EXPECT_EQ(headless_text_screen(), expected);
    // A text-mode shot holds the same screen.
    ASSERT_TRUE(headless_shot("farewell"));
    EXPECT_EQ(read("farewell.txt"), expected);
}

TEST_F(HeadlessConsole, GraphicsModeDrawsCellsIntoTheDrawPageOnly) {
    vga_set_mode(VGA_MODE_TEXT);
    console_write("keep");
    vga_set_mode(VGA_MODE_GRAPHICS);
    std::memset(vga_page(1), 200, VGA_PAGE_SIZE);
    vga_set_draw_page(1);
    console_set_cursor(32, 8);
    console_write(" 61 ");
    // Exactly the cells of columns 32..35, row 8: pixels (248, 56)..(279, 63).
    for (int y = 0; y < VGA_HEIGHT; ++y) {
        for (int x = 0; x < VGA_WIDTH; ++x) {
            const uint8_t p = vga_page(1)[y * VGA_WIDTH + x];
            const bool inside = x >= 248 && x < 280 && y >= 56 && y < 64;
            if (inside) {
                ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
            } else {
                ASSERT_EQ(p, 200) << x << "," << y;
            }
        }
    }
    for (int i = 0; i < VGA_PAGE_SIZE; i += 101) ASSERT_EQ(vga_page(0)[i], 0);
    EXPECT_EQ(cell(1, 32, 8), std::vector<uint8_t>(64, 0));  // the space is an opaque blank
    EXPECT_EQ(cell(1, 33, 8).size(), 64u);
    EXPECT_NE(cell(1, 33, 8), cell(1, 34, 8));  // '6' and '1' differ
    EXPECT_EQ(row_text(1), "keep");             // the text grid is untouched
}

}  // namespace
