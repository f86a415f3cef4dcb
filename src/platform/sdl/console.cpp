// Text console: the 80x25 text screen in mode 3, 8x8 characters drawn into
// the page drawing reaches in mode 19 (colour 15 on 0).
#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/sdl/glyphs.h"
#include "platform/sdl/machine.h"

namespace {

// Writes characters at a shared 1-based cursor: as pixels on the draw page in graphics mode, as
// bytes in the text array otherwise. console_write handles line ends and advances the cursor,
// next_row wraps it and scrolls the text, and draw_cell paints one glyph. Writes and cursor moves
// raise text_version in either mode.
void draw_cell(uint8_t code, int col, int row) {
    uint8_t* page = vga_page(vga_draw_page());
    const uint8_t* glyph = sdl_glyph(code);
    const int x0 = (col - 1) * GLYPH_SIZE;
    const int y0 = (row - 1) * GLYPH_SIZE;
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        const int y = y0 + r;
        if (y < 0 || y >= VGA_HEIGHT) continue;
        for (int c = 0; c < GLYPH_SIZE; ++c) {
            const int x = x0 + c;
            if (x < 0 || x >= VGA_WIDTH) continue;  // columns past 40 fall off
            // Clear bits write 0, so a cell also erases what was under it.
            page[y * VGA_WIDTH + x] = (glyph[r] & (0x80 >> c)) ? 15 : 0;
        }
    }
}

void next_row() {
    sdl.cursor_col = 1;
    if (sdl.cursor_row < CONSOLE_ROWS) {
        ++sdl.cursor_row;
        return;
    }
    // The text screen scrolls; the graphics page is left alone and the
    // last row is written over.
    if (sdl.mode != VGA_MODE_GRAPHICS) {
        // Source and destination overlap by all but one row, hence memmove.
        std::memmove(sdl.text[0], sdl.text[1], sizeof sdl.text - sizeof sdl.text[0]);
        std::memset(sdl.text[CONSOLE_ROWS - 1], ' ', sizeof sdl.text[0]);
        ++sdl.text_version;
    }
}

}  // namespace

void console_set_cursor(int col, int row) {
    // console_write indexes the text array from the cursor unchecked, so it must stay in range.
    sdl.cursor_col = std::clamp(col, 1, CONSOLE_COLUMNS);
    sdl.cursor_row = std::clamp(row, 1, CONSOLE_ROWS);
    ++sdl.text_version;
}

void console_write(const char* text) {
    if (text == nullptr) return;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            next_row();
            continue;
        }
        if (c == '\r') {
            sdl.cursor_col = 1;
            continue;
        }
        if (sdl.mode == VGA_MODE_GRAPHICS)
            draw_cell(c, sdl.cursor_col, sdl.cursor_row);
        else
            sdl.text[sdl.cursor_row - 1][sdl.cursor_col - 1] = c;
        // Wrapping happens at once: filling column 80 of the last row already scrolls the text
        // screen.
        if (++sdl.cursor_col > CONSOLE_COLUMNS) next_row();
    }
    ++sdl.text_version;
}

char console_char_at(int col, int row) {
    // Characters drawn in graphics mode are not found here, as they never enter the text array.
    if (col < 1 || col > CONSOLE_COLUMNS || row < 1 || row > CONSOLE_ROWS) return ' ';
    return static_cast<char>(sdl.text[row - 1][col - 1]);
}
