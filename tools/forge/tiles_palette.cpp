// Tile colours (palette 48..239) and the tile families.
#include <algorithm>
#include <cmath>

#include "forge.h"
#include "tiles.h"

namespace {

// Channels run from 0 to 1 until six_bit() turns them into palette values.
struct Rgb {
    float r, g, b;
};

// Mid tone of each ramp (shade 9), in the order of enum Hue.
constexpr Rgb HUE_BASE[HUE_COUNT] = {
    {0.86f, 0.12f, 0.14f},  // red
    {0.97f, 0.52f, 0.10f},  // orange
    {0.98f, 0.82f, 0.12f},  // yellow
    {0.56f, 0.84f, 0.14f},  // lime
    {0.12f, 0.66f, 0.26f},  // green
    {0.05f, 0.64f, 0.62f},  // teal
    {0.22f, 0.62f, 0.98f},  // sky
    {0.20f, 0.30f, 0.92f},  // blue
    {0.58f, 0.26f, 0.86f},  // purple
    {0.95f, 0.34f, 0.68f},  // pink
    {0.62f, 0.40f, 0.22f},  // brown
    {0.66f, 0.70f, 0.77f},  // silver
};

// Straight blend: t = 0 gives a, t = 1 gives b. t is not clamped.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Shadows lean towards blue, lights towards a warm white, as painted
// pixel art does; the ramp keeps rising in brightness all the way.
Rgb ramp_colour(Rgb base, int shade) {
    const Rgb cool = {0.02f, 0.01f, 0.07f};
    const Rgb warm_white = {1.0f, 1.0f, 0.93f};
    // The two dark ends of the ramp. The gap between s0 and s1 keeps the outline darker than the
    // darkest lit shade.
    const Rgb s0 = {base.r * 0.14f + cool.r, base.g * 0.14f + cool.g, base.b * 0.14f + cool.b};
    const Rgb s1 = {base.r * 0.28f + cool.r, base.g * 0.28f + cool.g, base.b * 0.28f + cool.b};
    if (shade == 0) return s0;
    // Shade 1 is s1, shade 5 lies halfway and shade 9 is the base colour itself.
    if (shade <= 9) return mix(s1, base, static_cast<float>(shade - 1) / 8.0f);
    // Steps of 0.12 towards white: shade 10 is at 0.12, shade 13 at 0.48. The glints then jump to
    // 0.68 and 0.88, so they stand out from lit surfaces.
    if (shade <= 13) return mix(base, warm_white, 0.48f * static_cast<float>(shade - 9) / 4.0f);
    return mix(base, warm_white, shade == 14 ? 0.68f : 0.88f);
}

// Palette channels hold 0..63: 0.86 becomes 54. The bounds are long because std::lround returns
// long and std::clamp needs one type.
uint8_t six_bit(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 63.0f), 0L, 63L)); }

}  // namespace

// A member's place in its row ties together its tile number, its hue and its inner mark, so
// members and hues must be reordered together. Each tile from 1 to 71 appears exactly once. The
// family order must match FAMILY_SHAPE in tiles.cpp.
const TileArtFamily TILE_ART_FAMILIES[TILE_ART_FAMILY_COUNT] = {
    {"heart", 5, {1, 2, 3, 4, 5}, {HUE_RED, HUE_PINK, HUE_PURPLE, HUE_YELLOW, HUE_SKY}},
    {"gem",
     8,
     {6, 8, 15, 28, 37, 46, 55, 64},
     {HUE_RED, HUE_BLUE, HUE_GREEN, HUE_PURPLE, HUE_YELLOW, HUE_SKY, HUE_ORANGE, HUE_SILVER}},
    // Stars 19, 22, 25 and planets 18, 21, 24 and flowers 20, 23, 26 make
    // up the title's sliding strip: their colours run through the rainbow.
    {"star",
     8,
     {7, 10, 13, 16, 17, 19, 22, 25},
     {HUE_YELLOW, HUE_RED, HUE_SKY, HUE_LIME, HUE_PINK, HUE_ORANGE, HUE_TEAL, HUE_PURPLE}},
    {"planet", 5, {9, 12, 18, 21, 24}, {HUE_BROWN, HUE_TEAL, HUE_RED, HUE_GREEN, HUE_BLUE}},
    {"flower",
     10,
     {11, 14, 20, 23, 26, 31, 40, 49, 58, 67},
     {HUE_RED, HUE_ORANGE, HUE_YELLOW, HUE_SKY, HUE_PINK, HUE_PURPLE, HUE_BLUE, HUE_SILVER, HUE_LIME, HUE_TEAL}},
    {"shield", 5, {27, 36, 45, 54, 63}, {HUE_BLUE, HUE_RED, HUE_GREEN, HUE_SILVER, HUE_YELLOW}},
    {"fish", 5, {29, 38, 47, 56, 65}, {HUE_ORANGE, HUE_SKY, HUE_YELLOW, HUE_PINK, HUE_TEAL}},
    {"leaf", 5, {30, 39, 48, 57, 66}, {HUE_GREEN, HUE_LIME, HUE_YELLOW, HUE_ORANGE, HUE_BROWN}},
    {"drop", 5, {32, 41, 50, 59, 68}, {HUE_SKY, HUE_BLUE, HUE_TEAL, HUE_PURPLE, HUE_RED}},
    {"moon", 5, {33, 42, 51, 60, 69}, {HUE_YELLOW, HUE_SILVER, HUE_ORANGE, HUE_SKY, HUE_PURPLE}},
    {"cube", 5, {34, 43, 52, 61, 70}, {HUE_BROWN, HUE_TEAL, HUE_ORANGE, HUE_PINK, HUE_BLUE}},
    {"crown", 5, {35, 44, 53, 62, 71}, {HUE_YELLOW, HUE_SILVER, HUE_BROWN, HUE_RED, HUE_PURPLE}},
};

// The search stops at each family's count because the unused slots behind it are zero; without
// that limit tile 0 would be found among the hearts.
int tile_art_family(int t) {
    for (int f = 0; f < TILE_ART_FAMILY_COUNT; ++f)
        for (int m = 0; m < TILE_ART_FAMILIES[f].count; ++m)
            if (TILE_ART_FAMILIES[f].members[m] == t) return f;
    return -1;
}

// Searches in the same order as tile_art_family(), so the two answers belong together: tile 28 is
// family 1, member 3, the purple gem.
int tile_art_member(int t) {
    for (int f = 0; f < TILE_ART_FAMILY_COUNT; ++f)
        for (int m = 0; m < TILE_ART_FAMILIES[f].count; ++m)
            if (TILE_ART_FAMILIES[f].members[m] == t) return m;
    return -1;
}

// Writes three bytes for each of the entries 48..239, bytes 144 to 719 of the palette, and leaves
// the rest as it was.
void forge_tile_colours(uint8_t* palette) {
    for (int hue = 0; hue < HUE_COUNT; ++hue) {
        for (int shade = 0; shade < SHADE_COUNT; ++shade) {
            const Rgb c = ramp_colour(HUE_BASE[hue], shade);
            uint8_t* entry = palette + 3 * hue_colour(hue, shade);
            entry[0] = six_bit(c.r);
            entry[1] = six_bit(c.g);
            entry[2] = six_bit(c.b);
        }
    }
    // Stops the build if the ramps no longer end at the last colour set aside for tiles.
    static_assert(48 + HUE_COUNT * SHADE_COUNT - 1 == TILE_COLOUR_LAST);
}
