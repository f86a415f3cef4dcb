// The 5x8 bitmap font and the three ways of drawing text with it.
#include "gfx/font.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/dos.h"

uint8_t font[FONT_SIZE];

namespace {

constexpr int32_t SPACE_ADVANCE = 3;
constexpr uint8_t CHARACTER_MASK = 0x7F;  // only glyphs 0..127 are used
constexpr uint8_t SPACE = 32;

// Draws the bytes of text from pen position pen on row y, pausing
// row_delay_ms after each glyph row when it is non-zero. The empty column
// of a cell and the advance of a space are never painted.
void draw_glyphs(BufferId buffer, const char* text, int32_t pen, int16_t y, uint8_t colour, int16_t background,
                 uint32_t row_delay_ms) {
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p) & CHARACTER_MASK;
        if (c == SPACE) {
            pen += SPACE_ADVANCE;
            continue;
        }
        for (uint8_t row = 0; row < GLYPH_HEIGHT; ++row) {
            const int32_t line = (y + row) * SCREEN_WIDTH + pen;
            for (uint8_t column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyph_pixel(c, row, column)) {
                    put_pixel(buffer, line + column, colour);
                } else if (background >= 0) {
                    put_pixel(buffer, line + column, static_cast<uint8_t>(background));
                }
            }
            if (row_delay_ms != 0) clock_delay_ms(row_delay_ms);
        }
        pen += CELL_WIDTH;
    }
}

// The centring counts every character as a full cell, spaces too, so a text
// with spaces sits a little left of the true centre.
int32_t start_pen(const char* text, int16_t x) {
    if (x >= 0) return x;
    const int32_t len = static_cast<int32_t>(std::strlen(text));
    const int32_t centre = (SCREEN_WIDTH - len * CELL_WIDTH) / 2;
    return centre < 0 ? 0 : centre;
}

}  // namespace

void load_font(const char* name) {
    const int handle = dos_open_read(name);
    if (handle < 0) return;
    dos_read(handle, font, FONT_SIZE);
    dos_close(handle);
}

bool glyph_pixel(uint8_t character, uint8_t row, uint8_t column) {
    const int index = character * 8 + row;
    if (index >= FONT_SIZE || column >= 8) return false;
    return ((font[index] >> column) & 1) != 0;
}

void put_pixel(BufferId buffer, int32_t offset, uint8_t colour) {
    if (offset < 0 || offset >= SCREEN_SIZE) return;
    buffer_pixels(buffer)[offset] = colour;
}

void draw_text(BufferId buffer, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background) {
    draw_glyphs(buffer, text, start_pen(text, x), y, colour, background, 0);
}

void draw_number(BufferId buffer, int32_t value, int16_t x, int16_t y, uint8_t colour, int16_t background) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    const int32_t len = static_cast<int32_t>(std::strlen(digits));
    // Right-aligned: the last cell (glyph and empty column) ends at x - 1.
    int32_t pen = x - len * CELL_WIDTH;
    if (pen < 0) pen = 0;
    draw_glyphs(buffer, digits, pen, y, colour, background, 0);
}

void type_text(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background) {
    draw_glyphs(0, text, start_pen(text, x), y, colour, background, TYPE_DELAY_MS);
}
