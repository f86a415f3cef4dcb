/*
 * Turns palette-indexed pixels or character cells into 32-bit pixels, keeping no state between
 * calls. For graphics, the caller first builds a lookup table from the DAC with compose_palette;
 * each page byte then goes through that table, and the pointer is stamped on top last. The
 * pointer's colours are packed directly and bypass the table, so both steps must be given the same
 * layout. Text needs no table: its two greys are packed on the spot and glyph bits choose between
 * them.
 */
#include "platform/common/compose.h"

#include <algorithm>

namespace {

// The driver's pointer: 'X' outline, 'o' fill, hot spot top left.
constexpr const char* POINTER[POINTER_H] = {
    "X..........", "XX.........", "XoX........", "XooX.......", "XoooX......", "XooooX.....",
    "XoooooX....", "XooooooX...", "XoooooooX..", "XooooooooX.", "XoooooXXXXX", "XooXooX....",
    "XoX.XooX...", "XX..XooX...", "X....XooX..", ".....XXX...",
};

// Bits above the DAC's six are ignored; 32 becomes 128 + 2 = 130.
uint8_t widen(uint8_t v) { return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); }

}  // namespace

uint32_t compose_pack(PixelLayout layout, uint8_t r, uint8_t g, uint8_t b) {
    if (layout == PixelLayout::ARGB) return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    return 0xFF000000u | uint32_t{b} << 16 | uint32_t{g} << 8 | r;
}

void compose_palette(const uint8_t dac[256][3], PixelLayout layout, uint32_t lut[256]) {
    for (int i = 0; i < 256; ++i) lut[i] = compose_pack(layout, widen(dac[i][0]), widen(dac[i][1]), widen(dac[i][2]));
}

void compose_graphics(const uint8_t* page, const uint32_t lut[256], bool pointer, int px, int py, PixelLayout layout,
                      uint32_t* out) {
    compose_graphics_rect(page, lut, pointer, px, py, layout, 0, 0, VGA_WIDTH, VGA_HEIGHT, out);
}

void compose_graphics_rect(const uint8_t* page, const uint32_t lut[256], bool pointer, int px, int py,
                           PixelLayout layout, int x, int y, int w, int h, uint32_t* out) {
    // out is always addressed as a full screen, not as a buffer of the rectangle's size. With x =
    // -5 and w = 20, columns 0 to 14 are written.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, VGA_WIDTH), y1 = std::min(y + h, VGA_HEIGHT);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* in = page + row * VGA_WIDTH;
        uint32_t* line = out + row * VGA_WIDTH;
        for (int col = x0; col < x1; ++col) line[col] = lut[in[col]];
    }
    if (!pointer) return;
    const uint32_t black = compose_pack(layout, 0, 0, 0);
    const uint32_t white = compose_pack(layout, 255, 255, 255);
    // The pointer is clipped to the same rectangle, so a pointer that moved needs its old place
    // redrawn as well.
    for (int r = 0; r < POINTER_H; ++r) {
        const int row = py + r;
        if (row < y0) continue;
        if (row >= y1) break;
        for (int c = 0; c < POINTER_W; ++c) {
            const int col = px + c;
            const char p = POINTER[r][c];
            if (col < x0 || col >= x1 || p == '.') continue;
            out[row * VGA_WIDTH + col] = p == 'X' ? black : white;
        }
    }
}

void compose_text(const TextScreenView& view, PixelLayout layout, uint32_t* out) {
    const uint32_t fg = compose_pack(layout, 0xAA, 0xAA, 0xAA);
    const uint32_t bg = compose_pack(layout, 0, 0, 0);
    for (int row = 0; row < CONSOLE_ROWS; ++row) {
        for (int col = 0; col < CONSOLE_COLUMNS; ++col) {
            const uint8_t* glyph = view.glyph(view.cells[row][col]);
            const bool inverted = view.pointer && col == view.pointer_col && row == view.pointer_row;
            const bool cursor = view.cursor_on && col + 1 == view.cursor_col && row + 1 == view.cursor_row;
            for (int y = 0; y < COMPOSE_GLYPH_SIZE * 2; ++y) {
                // The cursor is an underline on the cell's last two doubled rows.
                const uint8_t bits = glyph[y / 2] | ((cursor && y >= 13 && y <= 14) ? 0xFF : 0);
                // Each cell is 8 pixels wide and 16 high. Row 1, column 2, y = 3 starts at (16 +
                // 3) * 640 + 16 = 12176 and shows glyph row 1.
                uint32_t* line = out + (row * COMPOSE_GLYPH_SIZE * 2 + y) * COMPOSE_TEXT_W + col * COMPOSE_GLYPH_SIZE;
                for (int x = 0; x < COMPOSE_GLYPH_SIZE; ++x) {
                    // Comparing with inverted swaps ink and paper for the whole cell under the
                    // pointer.
                    const bool on = ((bits & (0x80 >> x)) != 0) != inverted;
                    line[x] = on ? fg : bg;
                }
            }
        }
    }
}
