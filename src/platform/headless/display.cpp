// Display adapter of the headless machine: two pages, the DAC, and shots.
#include <cstring>

#include "formats/png/png.h"
#include "platform/common/atomic_write.h"
#include "platform/common/default_dac.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/machine.h"

namespace {

// Keeps the display state in the shared HeadlessMachine: the setters only change that state, and
// machine_write_shot turns it into a file when asked. page_index sends every page number except 1
// to page 0, so the stored draw and shown pages can index the page array without further checks.
// DAC entries stay 6-bit and are widened only for a shot's palette.
int page_index(int page) { return page == 1 ? 1 : 0; }

}  // namespace

void display_reset() {
    HeadlessMachine& m = machine();
    std::memset(m.pages, 0, sizeof m.pages);
    vga_default_dac(m.dac);
    m.mode = 0;
    m.draw_page = 0;
    m.shown_page = 0;
}

void vga_set_mode(uint8_t mode) {
    HeadlessMachine& m = machine();
    if (mode != VGA_MODE_GRAPHICS && mode != VGA_MODE_TEXT) return;
    m.mode = mode;
    m.draw_page = 0;
    m.shown_page = 0;
    if (mode == VGA_MODE_GRAPHICS) {
        std::memset(m.pages, 0, sizeof m.pages);
        vga_default_dac(m.dac);
        console_screen_home(m.console);
    } else {
        // Mode 3 leaves the pixels and the DAC as they were; a later switch to mode 19 resets
        // both.
        console_screen_clear(m.console);
    }
    machine_trace("mode " + std::to_string(mode));
}

uint8_t vga_mode() { return machine().mode; }

void vga_set_dac(int first, int count, const uint8_t* rgb) {
    if (!rgb || count <= 0) return;
    HeadlessMachine& m = machine();
    for (int i = 0; i < count; ++i) {
        const long reg = static_cast<long>(first) + i;
        // A skipped register still uses up its three bytes: with first -2 and count 4, the third
        // and fourth triples land in registers 0 and 1. Past 255 the loop can stop, as reg only
        // rises.
        if (reg < 0) continue;
        if (reg > 255) break;
        for (int c = 0; c < 3; ++c) m.dac[reg * 3 + c] = rgb[i * 3 + c] & 63;
    }
}

void vga_get_dac(int reg, uint8_t* rgb) {
    if (!rgb) return;
    if (reg < 0 || reg > 255) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    std::memcpy(rgb, machine().dac + reg * 3, 3);
}

uint8_t* vga_page(int page) { return machine().pages[page_index(page)]; }

void vga_set_draw_page(int page) { machine().draw_page = page_index(page); }

int vga_draw_page() { return machine().draw_page; }

void vga_set_shown_page(int page) { machine().shown_page = page_index(page); }

int vga_shown_page() { return machine().shown_page; }

bool machine_write_shot(const std::string& name) {
    HeadlessMachine& m = machine();
    std::string base = m.shots_dir.empty() ? name : m.shots_dir + "/" + name;
    if (m.mode == VGA_MODE_TEXT || m.mode == 0) {
        const std::string text = machine_text_screen();
        return write_output_file(base + ".txt", text.data(), text.size(), nullptr);
    }
    uint8_t palette[256 * 3];
    for (int i = 0; i < 256 * 3; ++i) {
        const uint8_t v = m.dac[i] & 63;
        // Repeats the top two bits at the bottom so that 6 bits span the whole 8-bit range: 63
        // gives 252 | 3 = 255, 32 gives 128 | 2 = 130, and 0 stays 0.
        palette[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
    const std::string path = base + ".png";
    const std::vector<uint8_t> file = png_encode_indexed(VGA_WIDTH, VGA_HEIGHT, m.pages[m.shown_page], palette);
    return !file.empty() && write_output_file(path, file.data(), file.size(), nullptr);
}

void headless_set_shots_dir(const char* path) { machine().shots_dir = path ? path : "."; }
