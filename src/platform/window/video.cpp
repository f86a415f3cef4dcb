// Display adapter: pages, DAC and mode. Presenting is window.cpp's; here
// the state is only recorded, so nothing the game calls blocks.
#include <cstring>

#include "platform/common/default_dac.h"
#include "platform/display.h"
#include "platform/sdl/machine.h"

SdlMachine sdl;

namespace {

int page_index(int page) { return page == 1 ? 1 : 0; }

}  // namespace

void vga_set_mode(uint8_t mode) {
    if (mode != VGA_MODE_GRAPHICS && mode != VGA_MODE_TEXT) return;
    sdl.mode = mode;
    sdl.draw_page = 0;
    sdl.shown_page = 0;
    if (mode == VGA_MODE_GRAPHICS) {
        std::memset(sdl.pages, 0, sizeof sdl.pages);
        vga_default_dac(&sdl.dac[0][0]);
        ++sdl.dac_version;
        console_screen_home(sdl.console);
    } else {
        console_screen_clear(sdl.console);
    }
    ++sdl.text_version;
}

uint8_t vga_mode() { return sdl.mode; }

void vga_set_dac(int first, int count, const uint8_t* rgb) {
    if (rgb == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        if (reg < 0 || reg > 255) continue;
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

uint8_t* vga_page(int page) { return sdl.pages[page_index(page)]; }

void vga_set_draw_page(int page) { sdl.draw_page = page_index(page); }

int vga_draw_page() { return sdl.draw_page; }

void vga_set_shown_page(int page) { sdl.shown_page = page_index(page); }

int vga_shown_page() { return sdl.shown_page; }
