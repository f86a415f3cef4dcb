// One console for every backend, so the countdown and the farewell text
// land in the same cells whichever machine runs the game.
#include "platform/common/console_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/common/glyphs.h"
#include "platform/display.h"

namespace {

constexpr int GRAPHICS_COLUMNS = VGA_WIDTH / GLYPH_SIZE;  // 40
constexpr int ROW_BYTES = VGA_WIDTH * GLYPH_SIZE;         // one character row of a page
constexpr uint8_t INK = 15;
constexpr uint8_t PAPER = 0;

// The pixels of each glyph row's bit pattern, most significant bit leftmost:
// the countdown redraws its cells at every tick.
struct RowPixels {
    uint8_t pixels[256][GLYPH_SIZE];
};

const RowPixels& row_pixels() {
    static const RowPixels* made = [] {
        RowPixels* t = new RowPixels();
        for (int bits = 0; bits < 256; ++bits)
            for (int c = 0; c < GLYPH_SIZE; ++c) t->pixels[bits][c] = (bits & (0x80 >> c)) ? INK : PAPER;
        return t;
    }();
    return *made;
}

void draw_cell(uint8_t* page, int col, int row, uint8_t code) {
    const uint8_t* glyph = console_glyph(code);
    const RowPixels& t = row_pixels();
    uint8_t* at = page + ((row - 1) * GLYPH_SIZE) * VGA_WIDTH + (col - 1) * GLYPH_SIZE;
    for (int r = 0; r < GLYPH_SIZE; ++r, at += VGA_WIDTH) std::memcpy(at, t.pixels[glyph[r]], GLYPH_SIZE);
}

// On the last row the cursor stays and the content moves up one row instead. With a page only its
// pixels scroll and the text cells keep their content; memmove is needed because source and target
// overlap.
void new_row(ConsoleScreen& s, uint8_t* page) {
    s.col = 1;
    if (s.row < CONSOLE_ROWS) {
        ++s.row;
    } else if (page != nullptr) {
        std::memmove(page, page + ROW_BYTES, VGA_PAGE_SIZE - ROW_BYTES);
        std::memset(page + VGA_PAGE_SIZE - ROW_BYTES, PAPER, ROW_BYTES);
    } else {
        std::memmove(s.text[0], s.text[1], sizeof s.text - sizeof s.text[0]);
        std::memset(s.text[CONSOLE_ROWS - 1], ' ', sizeof s.text[0]);
    }
}

}  // namespace

void console_screen_clear(ConsoleScreen& screen) {
    std::memset(screen.text, ' ', sizeof screen.text);
    screen.col = 1;
    screen.row = 1;
}

void console_screen_home(ConsoleScreen& screen) {
    screen.col = 1;
    screen.row = 1;
}

// The column limit is that of the text screen even when a page is in use; console_screen_write
// handles columns 41 to 80 there.
void console_screen_set_cursor(ConsoleScreen& screen, int col, int row) {
    screen.col = std::clamp(col, 1, CONSOLE_COLUMNS);
    screen.row = std::clamp(row, 1, CONSOLE_ROWS);
}

// Characters drawn on a page are not stored in screen.text, so console_screen_char_at does not
// report them.
void console_screen_write(ConsoleScreen& screen, uint8_t* page, const char* text) {
    if (text == nullptr) return;
    const int columns = page != nullptr ? GRAPHICS_COLUMNS : CONSOLE_COLUMNS;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            new_row(screen, page);
            continue;
        }
        if (c == '\r') {
            screen.col = 1;
            continue;
        }
        if (c < 32) continue;
        // A cursor set beyond the 40 graphics columns starts the next row.
        if (screen.col > columns) new_row(screen, page);
        if (page != nullptr)
            draw_cell(page, screen.col, screen.row, c);
        else
            screen.text[screen.row - 1][screen.col - 1] = c;
        // The wrap happens at once, not at the next character: filling column 80 and then writing
        // a newline leaves an empty row, and filling the last cell of the screen scrolls it.
        if (++screen.col > columns) new_row(screen, page);
    }
}

char console_screen_char_at(const ConsoleScreen& screen, int col, int row) {
    if (col < 1 || col > CONSOLE_COLUMNS || row < 1 || row > CONSOLE_ROWS) return ' ';
    return static_cast<char>(screen.text[row - 1][col - 1]);
}
