// Display adapter: pages, DAC and mode. Presenting is window.cpp's; here
// the state is only recorded, so nothing the game calls blocks.
#include <cstring>

#include "platform/display.h"
#include "platform/sdl/machine.h"

// The one adapter state that all functions below read and write.
SdlMachine sdl;

namespace {

// Any number other than 1 means page 0, so the index stays inside the page array.
int page_index(int page) { return page == 1 ? 1 : 0; }

void set_rgb(uint8_t dac[256][3], int reg, int r, int g, int b) {
    dac[reg][0] = static_cast<uint8_t>(r);
    dac[reg][1] = static_cast<uint8_t>(g);
    dac[reg][2] = static_cast<uint8_t>(b);
}

}  // namespace

// Sixteen text colours, a grey ramp, then nine rings of 24 hues (three
// brightnesses, three saturations each) and black for the rest.
void sdl_default_dac(uint8_t dac[256][3]) {
    std::memset(dac, 0, 256 * 3);
    for (int i = 0; i < 16; ++i) {
        const int hi = (i & 8) ? 21 : 0;
        int r = ((i & 4) ? 42 : 0) + hi;
        int g = ((i & 2) ? 42 : 0) + hi;
        const int b = ((i & 1) ? 42 : 0) + hi;
        if (i == 6) g = 21;  // brown rather than dark yellow
        set_rgb(dac, i, r, g, b);
    }
    for (int i = 0; i < 16; ++i) {
        const int v = i * 63 / 15;
        set_rgb(dac, 16 + i, v, v, v);
    }
    const int brightness[3] = {63, 28, 16};
    int reg = 32;
    for (int level = 0; level < 3; ++level) {
        for (int sat = 0; sat < 3; ++sat) {
            const int top = brightness[level];
            const int low = top * sat * 2 / 5;  // 0, 40 % and 80 % of top
            // Walk the colour hexagon in 24 steps: 4 per edge.
            for (int step = 0; step < 24; ++step) {
                const int edge = step / 4;
                const int t = step % 4;
                const int up = low + (top - low) * t / 4;
                const int down = top - (top - low) * t / 4;
                int r = low, g = low, b = low;
                switch (edge) {
                case 0:
                    b = top;
                    r = up;
                    break;  // blue to magenta
                case 1:
                    r = top;
                    b = down;
                    break;  // magenta to red
                case 2:
                    r = top;
                    g = up;
                    break;  // red to yellow
                case 3:
                    g = top;
                    r = down;
                    break;  // yellow to green
                case 4:
                    g = top;
                    b = up;
                    break;  // green to cyan
                default:
                    b = top;
                    g = down;
                    break;  // cyan to blue
                }
                set_rgb(dac, reg++, r, g, b);
            }
        }
    }
}

void vga_set_mode(uint8_t mode) {
    if (mode != VGA_MODE_GRAPHICS && mode != VGA_MODE_TEXT) return;
    sdl.mode = mode;
    sdl.draw_page = 0;
    sdl.shown_page = 0;
    if (mode == VGA_MODE_GRAPHICS) {
        std::memset(sdl.pages, 0, sizeof sdl.pages);
        sdl_default_dac(sdl.dac);
        ++sdl.dac_version;
    } else {
        std::memset(sdl.text, ' ', sizeof sdl.text);
        ++sdl.text_version;
    }
    sdl.cursor_col = 1;
    sdl.cursor_row = 1;
}

uint8_t vga_mode() { return sdl.mode; }

void vga_set_dac(int first, int count, const uint8_t* rgb) {
    if (rgb == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        // Skips the register but not its triple: with first = -1, register 0 still takes
        // rgb[3..5].
        if (reg < 0 || reg > 255) continue;
        // DAC components have six bits, so 255 is stored as 63 and 64 as 0.
        for (int c = 0; c < 3; ++c) sdl.dac[reg][c] = rgb[i * 3 + c] & 63;
    }
    ++sdl.dac_version;
}

void vga_get_dac(int reg, uint8_t* rgb) {
    if (rgb == nullptr) return;
    if (reg < 0 || reg > 255) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) rgb[c] = sdl.dac[reg][c];
}

// Returns the live page, so writes through the pointer change the state directly.
uint8_t* vga_page(int page) { return sdl.pages[page_index(page)]; }

void vga_set_draw_page(int page) { sdl.draw_page = page_index(page); }

int vga_draw_page() { return sdl.draw_page; }

void vga_set_shown_page(int page) { sdl.shown_page = page_index(page); }

int vga_shown_page() { return sdl.shown_page; }
