// Previews for review: every picture as PNG through the palette, the box
// images, a contact sheet of the 72 tile cells and a sheet of the font.
// The screens as the game composes them come from the game itself
// (tools/shots.sh).
#include <cstdio>

#include "forge_art.h"
#include "formats/png/png.h"
#include "platform/common/atomic_write.h"
#include "preview.h"
#include "screens.h"

namespace {

void palette_rgb8(uint8_t* rgb) {
    uint8_t p[FORGE_PALETTE_SIZE];
    forge_palette(p);
    for (int i = 0; i < FORGE_PALETTE_SIZE; ++i) rgb[i] = static_cast<uint8_t>((p[i] << 2) | (p[i] >> 4));
}

// The 72 cells three times enlarged, colour 0 as a grey checker, each with
// its number under it.
Canvas contact_sheet() {
    constexpr int SCALE = 3, CELL_W = 31 * SCALE, CELL_H = 24 * SCALE;
    constexpr int PITCH_X = CELL_W + 8, PITCH_Y = CELL_H + 22;
    Canvas out = make_canvas(9 * PITCH_X + 8, 8 * PITCH_Y + 8, 3);
    const Canvas sheet = forge_tile_canvas();
    for (int t = 0; t < 72; ++t) {
        const int ox = 8 + (t % 9) * PITCH_X, oy = 8 + (t / 9) * PITCH_Y;
        const int sx = (t % 9) * 31, sy = (t / 9) * 25;
        for (int y = 0; y < CELL_H; ++y)
            for (int x = 0; x < CELL_W; ++x) {
                uint8_t p = pixel_at(sheet, sx + x / SCALE, sy + y / SCALE);
                if (p == 0) p = ((x / 6 + y / 6) & 1) ? 5 : 6;
                plot(out, ox + x, oy + y, p);
            }
        Canvas label = make_canvas(24, 8, 3);
        draw_small_text(label, 0, 0, std::to_string(t), UI_WHITE);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) plot(out, ox + x, oy + CELL_H + 4 + y, pixel_at(label, x / 2, y / 2));
    }
    return out;
}

// The text font: the printable glyphs in rows of 16, once at 1x and once
// at 3x, dark on cream, with the words a player reads most.
Canvas font_sheet() {
    constexpr int SCALE = 3;
    Canvas small = make_canvas(16 * 6 + 8, 6 * 10 + 4 + 3 * 10, UI_CREAM_1);
    for (int c = 32; c < 127; ++c)
        draw_small_text(small, 4 + (c - 32) % 16 * 6, 4 + (c - 32) / 16 * 10, std::string(1, static_cast<char>(c)), 0);
    const char* const words[] = {"Klick zum Beenden", "Il1|! O0 S5 B8 Z2", "Pass-Code LEVEL Nr. 10"};
    for (int i = 0; i < 3; ++i) draw_small_text(small, 4, 64 + 10 * i, words[i], 0);
    Canvas out = make_canvas(small.width * (SCALE + 1) + 8, small.height * SCALE, UI_CREAM_1);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            plot(out, x, y, pixel_at(small, x, y));
            for (int k = 0; k < SCALE * SCALE; ++k)
                plot(out, small.width + 8 + x * SCALE + k % SCALE, y * SCALE + k / SCALE, pixel_at(small, x, y));
        }
    return out;
}

}  // namespace

bool write_preview(const std::string& dir, const std::string& name, const Canvas& c, std::string* error) {
    uint8_t rgb[FORGE_PALETTE_SIZE];
    palette_rgb8(rgb);
    const std::string path = dir + "/" + name;
    const std::vector<uint8_t> file = png_encode_indexed(c.width, c.height, c.pixels.data(), rgb);
    std::string why = "cannot write " + path;
    if (!file.empty() && write_output_file(path, file.data(), file.size(), &why)) return true;
    if (error) *error = why;
    return false;
}

bool forge_previews(const std::string& dir, std::string* error) {
    for (int n : {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) {
        const Canvas c = n == 1 ? forge_tile_canvas() : forge_screen(n);
        if (!write_preview(dir, "ZARORI" + std::to_string(n) + ".png", c, error)) return false;
    }
    for (int n = 2; n <= 4; ++n)
        if (!write_preview(dir, "REZIRA" + std::to_string(n) + ".png", forge_box_picture(n), error)) return false;
    if (!write_preview(dir, "tiles.png", contact_sheet(), error)) return false;
    return write_preview(dir, "font.png", font_sheet(), error);
}
