// Text console of the headless machine: the 80x25 grid in text mode, 8x8
// characters of the backend's own set drawn into the draw page in mode 19.
#include <cstring>

#include "platform/console.h"
#include "platform/headless/machine.h"

namespace {

constexpr int GRAPHICS_COLUMNS = VGA_WIDTH / 8;  // 40 cells of 8 pixels

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void scroll_text(HeadlessMachine& m) {
    std::memmove(m.text[0], m.text[1], sizeof m.text - sizeof m.text[0]);
    std::memset(m.text[24], ' ', sizeof m.text[24]);
}

// The graphics screen scrolls one character row, as the BIOS teletype does.
void scroll_graphics(uint8_t* page) {
    std::memmove(page, page + VGA_WIDTH * 8, VGA_PAGE_SIZE - VGA_WIDTH * 8);
    std::memset(page + VGA_PAGE_SIZE - VGA_WIDTH * 8, 0, VGA_WIDTH * 8);
}

void new_line(HeadlessMachine& m, bool graphics) {
    m.cursor_col = 1;
    if (m.cursor_row < CONSOLE_ROWS) {
        ++m.cursor_row;
    } else if (graphics) {
        scroll_graphics(m.pages[m.draw_page]);
    } else {
        scroll_text(m);
    }
}

}  // namespace

void console_set_cursor(int col, int row) {
    HeadlessMachine& m = machine();
    m.cursor_col = clamp(col, 1, CONSOLE_COLUMNS);
    m.cursor_row = clamp(row, 1, CONSOLE_ROWS);
}

void console_write(const char* text) {
    if (!text) return;
    HeadlessMachine& m = machine();
    const bool graphics = m.mode == VGA_MODE_GRAPHICS;
    const int columns = graphics ? GRAPHICS_COLUMNS : CONSOLE_COLUMNS;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            new_line(m, graphics);
            continue;
        }
        if (c == '\r') {
            m.cursor_col = 1;
            continue;
        }
        if (c < 32) continue;  // other control codes print nothing
        if (m.cursor_col > columns) new_line(m, graphics);
        if (graphics) {
            console_draw_glyph(m.pages[m.draw_page], (m.cursor_col - 1) * 8, (m.cursor_row - 1) * 8, c);
        } else {
            m.text[m.cursor_row - 1][m.cursor_col - 1] = static_cast<char>(c);
        }
        ++m.cursor_col;
    }
}

char console_char_at(int col, int row) {
    if (col < 1 || col > CONSOLE_COLUMNS || row < 1 || row > CONSOLE_ROWS) return ' ';
    return machine().text[row - 1][col - 1];
}
