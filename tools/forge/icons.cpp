// The icon for the desktop and the window: the red gem of the tiles (tile
// 6), drawn afresh at each size so it stays crisp, as 8-bit indexed PNG
// through the game's palette with colour 0 transparent (a tRNS chunk).
#include <zlib.h>

#include <string>

#include "forge_art.h"
#include "tiles.h"

namespace {

constexpr int GEM_FAMILY = 1;
constexpr int RED_MEMBER = 0;

void put32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

Bytes indexed_png_clear_zero(const std::vector<uint8_t>& pixels, int width, int height, const uint8_t* palette6) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices
    chunk(out, "IHDR", ihdr);
    Bytes plte;
    for (int i = 0; i < FORGE_PALETTE_SIZE; ++i)
        plte.push_back(static_cast<uint8_t>((palette6[i] << 2) | (palette6[i] >> 4)));
    chunk(out, "PLTE", plte);
    chunk(out, "tRNS", Bytes{0});  // entry 0 clear, the others opaque
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels.begin() + static_cast<long>(y) * width,
                   pixels.begin() + static_cast<long>(y + 1) * width);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    packed.resize(packed_size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> forge_icon_pixels(int size) { return draw_tile_picture(GEM_FAMILY, RED_MEMBER, size); }

std::vector<ForgeFile> forge_icons() {
    uint8_t palette[FORGE_PALETTE_SIZE];
    forge_palette(palette);
    std::vector<ForgeFile> files;
    for (const int size : FORGE_ICON_SIZES)
        files.push_back({"icons/zeltox-" + std::to_string(size) + ".png",
                         indexed_png_clear_zero(forge_icon_pixels(size), size, size, palette), false});
    return files;
}
