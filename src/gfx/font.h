// The 5x8 bitmap font and the three ways of drawing text.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

constexpr int FONT_SIZE = 2048;
constexpr uint8_t GLYPH_WIDTH = 5;
constexpr uint8_t GLYPH_HEIGHT = 8;
constexpr int CELL_WIDTH = GLYPH_WIDTH + 1;  // one empty column after each glyph
constexpr uint32_t TYPE_DELAY_MS = 10;

extern uint8_t font[FONT_SIZE];

void load_font(const char* name);
bool glyph_pixel(uint8_t character, uint8_t row, uint8_t column);
void put_pixel(BufferId buffer, int32_t offset, uint8_t colour);
// x below 0 centres the text; background below 0 means none.
void draw_text(BufferId buffer, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background);
void draw_number(BufferId buffer, int32_t value, int16_t x, int16_t y, uint8_t colour, int16_t background);
void type_text(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t background);
