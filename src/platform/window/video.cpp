// Display adapter: pages, DAC and mode. Presenting is window.cpp's; here
// the state is only recorded, so nothing the game calls blocks.
#include <cstring>

#include "platform/common/default_dac.h"
#include "platform/display.h"
#include "platform/window/machine.h"

// Records what the game does to the display adapter: the mode, two pixel pages, the palette
// registers, and which page is drawn on and which is shown. Setting a mode puts both page choices
// back to 0. Pixels written through the pointer from vga_page bump no counter, so they can be
// noticed only by comparing page bytes.
WindowMachine window_machine;

namespace {

// Any number but 1 means page 0, so -1 or 2 cannot index outside pages.
int page_index(int page) { return page == 1 ? 1 : 0; }

}  // namespace

void vga_set_mode(uint8_t mode) {
    if (mode != VGA_MODE_GRAPHICS && mode != VGA_MODE_TEXT) return;
    window_machine.mode = mode;
    window_machine.draw_page = 0;
    window_machine.shown_page = 0;
    if (mode == VGA_MODE_GRAPHICS) {
        std::memset(window_machine.pages, 0, sizeof window_machine.pages);
        vga_default_dac(&window_machine.dac[0][0]);
        ++window_machine.dac_version;
        console_screen_home(window_machine.console);
    } else {
        console_screen_clear(window_machine.console);
    }
    ++window_machine.text_version;
}

uint8_t vga_mode() { return window_machine.mode; }

void vga_set_dac(int first, int count, const uint8_t* rgb) {
    if (rgb == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        // A skipped register still uses up its three bytes: first -2 with count 4 loads entries 2
        // and 3 into registers 0 and 1.
        if (reg < 0 || reg > 255) continue;
        for (int c = 0; c < 3; ++c) window_machine.dac[reg][c] = rgb[i * 3 + c] & 63;
    }
    ++window_machine.dac_version;
}

void vga_get_dac(int reg, uint8_t* rgb) {
    if (rgb == nullptr) return;
    if (reg < 0 || reg > 255) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) rgb[c] = window_machine.dac[reg][c];
}

uint8_t* vga_page(int page) { return window_machine.pages[page_index(page)]; }

void vga_set_draw_page(int page) { window_machine.draw_page = page_index(page); }

int vga_draw_page() { return window_machine.draw_page; }

void vga_set_shown_page(int page) { window_machine.shown_page = page_index(page); }

int vga_shown_page() { return window_machine.shown_page; }
