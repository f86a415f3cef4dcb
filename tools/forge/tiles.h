// Tile sheet internals shared by the tiles*.cpp files and their tests.
#pragma once
#include <cstdint>
#include <vector>

// Sheet geometry (ZARORI1.PIC, 320x200).
constexpr int SHEET_WIDTH = 320;
constexpr int SHEET_HEIGHT = 200;
constexpr int SHEET_SIZE = SHEET_WIDTH * SHEET_HEIGHT;
constexpr int SHEET_TILE_COLUMNS = 9;
constexpr int SHEET_CELL_WIDTH = 31;
constexpr int SHEET_CELL_HEIGHT = 24;
constexpr int SHEET_CELL_PITCH_Y = 25;
constexpr int SHEET_TILE_KINDS = 71;

// Digit d is read opaque from (DIGIT_X, DIGIT_Y0 + DIGIT_PITCH * d), 16x24;
// neighbouring rectangles share 8 rows. Every digit rectangle is three
// bands of 8 rows: a top band, the glyph band and a bottom band. Both outer
// bands are the same plain field for every digit, so a shared band is the
// bottom of one digit and the top of the next at once and never shows a
// neighbour's glyph.
constexpr int DIGIT_X = 303;
constexpr int DIGIT_Y0 = 12;
constexpr int DIGIT_PITCH = 16;
constexpr int DIGIT_WIDTH = 16;
constexpr int DIGIT_HEIGHT = 24;
constexpr int DIGIT_GLYPH_FIRST_ROW = 8;  // relative to the digit rectangle
constexpr int DIGIT_GLYPH_ROWS = 8;

// Mouse pointer: 11x16 arrow, hotspot at its top-left pixel.
constexpr int POINTER_X = 280;
constexpr int POINTER_Y = 0;
constexpr int POINTER_WIDTH = 11;
constexpr int POINTER_HEIGHT = 16;
// The editor's tile picker shows the sheet as it is, so the pointer sits
// in a labelled sample card (x 279..302, y 0..27: right of the tile cells,
// left of the digits, where the picker takes no click), never loose on
// black where it would pass for a second pointer.
constexpr int POINTER_CARD_X0 = 279;
constexpr int POINTER_CARD_X1 = 302;
constexpr int POINTER_CARD_Y1 = 27;

// Tile colours: 12 hue ramps of 16 shades each, dark (shade 0, the outline)
// to light (shade 15, the glint).
constexpr int HUE_COUNT = 12;
constexpr int SHADE_COUNT = 16;
enum TileHue : uint8_t {
    HUE_RED,
    HUE_ORANGE,
    HUE_YELLOW,
    HUE_LIME,
    HUE_GREEN,
    HUE_TEAL,
    HUE_SKY,
    HUE_BLUE,
    HUE_PURPLE,
    HUE_PINK,
    HUE_BROWN,
    HUE_SILVER
};
constexpr uint8_t hue_colour(int hue, int shade) { return static_cast<uint8_t>(48 + hue * SHADE_COUNT + shade); }

// The digit sprites' field colour: a deep navy from the blue ramp. The
// play screen's score and move fields are filled with this index so the
// opaque digit rectangles sit in them without a seam.
constexpr uint8_t DIGIT_BACKGROUND_COLOUR = hue_colour(HUE_BLUE, 1);

// Tile families: the tiles that remove one another, one picture theme each.
constexpr int TILE_ART_FAMILY_COUNT = 12;
constexpr int TILE_ART_FAMILY_MAX = 10;
struct TileArtFamily {
    const char* theme;
    uint8_t count;
    uint8_t members[TILE_ART_FAMILY_MAX];
    uint8_t hues[TILE_ART_FAMILY_MAX];  // the member's main colour
};
extern const TileArtFamily TILE_ART_FAMILIES[TILE_ART_FAMILY_COUNT];

// Family index and member index of tile t (1..71); -1 for anything else.
int tile_art_family(int t);
int tile_art_member(int t);

// One tile picture, 31x24 colour indices, 0 = transparent.
struct TileImage {
    uint8_t pixel[SHEET_CELL_HEIGHT][SHEET_CELL_WIDTH];
};
void draw_tile_image(int family, int member, TileImage& out);

// A tile's picture at any size (the icons): the family's shape fitted into
// size x size pixels with a margin of one pixel, outlined and lit as on
// the sheet, without the inner mark. size * size colour indices, 0 =
// transparent.
std::vector<uint8_t> draw_tile_picture(int family, int member, int size);

// Digit sprites and pointer, drawn straight into the sheet.
void draw_digit_sprites(uint8_t* sheet);
void draw_pointer(uint8_t* sheet);
