// The picture a backend shows, as 32-bit pixels: the page on display through
// the DAC with the driver's pointer over it, or the 80x25 text screen.
// Shared by the window and the browser page; no host types.
#pragma once
#include <cstdint>

#include "platform/console.h"
#include "platform/display.h"

constexpr int COMPOSE_GLYPH_SIZE = 8;
constexpr int COMPOSE_TEXT_W = CONSOLE_COLUMNS * COMPOSE_GLYPH_SIZE;   // 640
constexpr int COMPOSE_TEXT_H = CONSOLE_ROWS * COMPOSE_GLYPH_SIZE * 2;  // 400: rows doubled
constexpr int POINTER_W = 11;
constexpr int POINTER_H = 16;

// Byte order of a 32-bit pixel: ARGB words (SDL textures) or R, G, B, A
// bytes in memory (canvas image data on a little-endian machine).
enum class PixelLayout { ARGB, RGBA_BYTES };

uint32_t compose_pack(PixelLayout layout, uint8_t r, uint8_t g, uint8_t b);

// The 6-bit DAC widened to 8 bits with the top bits repeated (63 gives 255).
void compose_palette(const uint8_t dac[256][3], PixelLayout layout, uint32_t lut[256]);

// 320x200 pixels of page through lut; the pointer's hot spot at screen pixel
// (px, py) when pointer is true.
void compose_graphics(const uint8_t* page, const uint32_t lut[256], bool pointer, int px, int py, PixelLayout layout,
                      uint32_t* out);

// As compose_graphics, but only the pixels of the rectangle x, y, w x h
// (clipped to the screen) are written; the rest of out is left as it was.
void compose_graphics_rect(const uint8_t* page, const uint32_t lut[256], bool pointer, int px, int py,
                           PixelLayout layout, int x, int y, int w, int h, uint32_t* out);

struct TextScreenView {
    const uint8_t (*cells)[CONSOLE_COLUMNS];
    const uint8_t* (*glyph)(uint8_t code);  // eight rows, bit 7 left
    int cursor_col, cursor_row;             // 1-based
    bool cursor_on;                         // the blink phase
    bool pointer;                           // the driver's pointer inverts one cell
    int pointer_col, pointer_row;           // 0-based
};

// COMPOSE_TEXT_W x COMPOSE_TEXT_H pixels of the text screen, grey on black.
void compose_text(const TextScreenView& view, PixelLayout layout, uint32_t* out);
