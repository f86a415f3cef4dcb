// The colour registers after a mode 19 set, the same on every backend.
#include "platform/common/default_dac.h"

#include <cstring>

namespace {

void set_rgb(uint8_t* dac, int reg, int r, int g, int b) {
    dac[reg * 3 + 0] = static_cast<uint8_t>(r);
    dac[reg * 3 + 1] = static_cast<uint8_t>(g);
    dac[reg * 3 + 2] = static_cast<uint8_t>(b);
}

}  // namespace

// Sixteen text colours, a grey ramp, then nine rings of 24 hues (three
// brightnesses, three saturations each) and black for the rest.
void vga_default_dac(uint8_t* dac) {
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
