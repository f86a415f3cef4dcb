// The window half's change check, shared by the window and the page: one
// pixel changed anywhere in the page on display is seen, marks its own
// cell and no other, and is no change once the picture has been taken.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/window/machine.h"
#include "platform/window/picture.h"

namespace {

TEST(WindowPicture, OneChangedPixelIsSeenInItsCellOnly) {
    struct Case {
        const char* name;
        int offset;
    };
    // The edges of the words the check compares at once, and the ends.
    const Case cases[] = {
        {"the first pixel", 0},
        {"the last of the first word", 7},
        {"the first of the second word", 8},
        {"the middle of the page", 100 * VGA_WIDTH + 163},
        {"the first of the last word", VGA_PAGE_SIZE - 8},
        {"the last pixel", VGA_PAGE_SIZE - 1},
    };
    vga_set_mode(VGA_MODE_GRAPHICS);
    window_machine.pointer_visible = false;
    std::vector<uint32_t> out(COMPOSE_TEXT_W * COMPOSE_TEXT_H);
    int w = 0, h = 0;
    sdl_picture_take(PixelLayout::ARGB, out.data(), &w, &h);
    ASSERT_FALSE(sdl_picture_changed());
    static DirtyGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vga_page(vga_shown_page())[c.offset] ^= 0x5A;
        EXPECT_TRUE(sdl_picture_changed());
        sdl_picture_dirty(&grid);
        const int y = c.offset / VGA_WIDTH, cell = c.offset % VGA_WIDTH / DirtyGrid::CELL_W;
        EXPECT_TRUE(grid.cell[y][cell]);
        int marked = 0;
        for (int r = 0; r < grid.h; ++r)
            for (int k = 0; k < grid.cols(); ++k) marked += grid.cell[r][k] != 0;
        EXPECT_EQ(marked, 1);
        sdl_picture_take(PixelLayout::ARGB, out.data(), &w, &h);
        EXPECT_FALSE(sdl_picture_changed());
    }
    // The page not on display is not looked at.
    vga_page(vga_shown_page() == 0 ? 1 : 0)[VGA_PAGE_SIZE - 1] ^= 0x5A;
    EXPECT_FALSE(sdl_picture_changed());
}

}  // namespace
