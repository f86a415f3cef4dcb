// Tile sheet and tile colours (first outline: blank sheet, grey ramps).
#include "forge.h"

#include <cstring>

void forge_tile_colours(uint8_t* palette)
{
    for (int i = TILE_COLOUR_FIRST; i <= TILE_COLOUR_LAST; ++i) {
        const uint8_t v = static_cast<uint8_t>((i - TILE_COLOUR_FIRST) % 16 * 4);
        palette[i * 3 + 0] = v;
        palette[i * 3 + 1] = v;
        palette[i * 3 + 2] = v;
    }
}

void forge_tile_sheet(uint8_t* sheet)
{
    std::memset(sheet, 0, 64000);
}
