// PCX writer for the box images. The game's decoder reads the pixel data
// as one stream and takes a lone 0xC0 for a pixel, while standard readers
// take it for an empty run; writing every value of 192 and more as a run
// (and no row padding, since the width is even) makes both see the same.
#include "forge_art.h"

namespace {

constexpr int HEADER_SIZE = 128;
constexpr int MAX_RUN = 63;
constexpr uint8_t RUN_FLAG = 0xC0;
constexpr uint8_t PALETTE_MARK = 0x0C;

void put16(Bytes& b, size_t at, int value) {
    b[at] = static_cast<uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

uint8_t scale_6_to_8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

Bytes pcx_encode(const Canvas& picture, const uint8_t* palette6) {
    Bytes out(HEADER_SIZE, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version with a 256-colour palette
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, picture.width - 1);
    put16(out, 10, picture.height - 1);
    put16(out, 12, 320);  // resolution: the game's screen
    put16(out, 14, 200);
    for (int i = 0; i < 48; ++i) out[16 + static_cast<size_t>(i)] = scale_6_to_8(palette6[i]);
    out[65] = 1;  // planes
    put16(out, 66, picture.width);
    put16(out, 68, 1);  // colour palette
    put16(out, 70, 320);
    put16(out, 72, 200);

    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const uint8_t v = pixel_at(picture, x, y);
            int run = 1;
            while (x + run < picture.width && run < MAX_RUN && pixel_at(picture, x + run, y) == v)
                ++run;
            if (run == 1 && v < RUN_FLAG) {
                out.push_back(v);
            } else {
                out.push_back(static_cast<uint8_t>(RUN_FLAG | run));
                out.push_back(v);
            }
            x += run;
        }
    }

    out.push_back(PALETTE_MARK);
    for (int i = 0; i < FORGE_PALETTE_SIZE; ++i) out.push_back(scale_6_to_8(palette6[i]));
    return out;
}
