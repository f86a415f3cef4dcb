// The 5x8 bitmap font and the three ways of drawing text.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

constexpr int FONT_SIZE = 2048;
constexpr uint8_t GLYPH_WIDTH = 5;
constexpr uint8_t GLYPH_HEIGHT = 8;
constexpr int CELL_WIDTH = GLYPH_WIDTH + 1;  // one empty column after each glyph
constexpr uint32_t TYPE_DELAY_MS = 10;

// 256 glyphs of 8 rows, one byte a row, bit 0 the leftmost of 5 columns.
extern uint8_t font[FONT_SIZE];

// Reads up to 2048 bytes of the named file into font; a missing file
// leaves it as it was. Called once at start-up.
void load_font(const char* name);

// True when the glyph's pixel at (row, column) is set; false outside the font.
bool glyph_pixel(uint8_t character, uint8_t row, uint8_t column);

// Sets one pixel of a buffer; offsets outside the 64000 are ignored.
void put_pixel(BufferId buffer, int32_t offset, uint8_t colour);

// Draws text at (x, y) of a buffer, each code taken AND 0x7F, 6 pixels a
// glyph and 3 a space. x below 0 centres the text (counting every
// character as 6); background below 0 means none. Used by every screen.
void draw_text(BufferId buffer, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background);

// Draws value in decimal, right-aligned so its last cell ends at x - 1
// (never starting left of 0); the counters and tallies use it.
void draw_number(BufferId buffer, int32_t value, int16_t x, int16_t y, uint8_t colour, int16_t background);

// As draw_text into the display memory, pausing TYPE_DELAY_MS after each
// glyph row, so the text is seen being typed (titles, the task line).
void type_text(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background);
