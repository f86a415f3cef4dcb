// The pictures, palette, font and box images of the data set, and the list
// of files the forge writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "forge.h"

constexpr int FORGE_SCREEN_WIDTH = 320;
constexpr int FORGE_SCREEN_HEIGHT = 200;
constexpr int FORGE_PICTURE_SIZE = FORGE_SCREEN_WIDTH * FORGE_SCREEN_HEIGHT;
constexpr int FORGE_PALETTE_SIZE = 768;
constexpr int FORGE_FONT_SIZE = 2048;

// Palette indices of the user interface (see the plan in forge.h).
enum UiColour : uint8_t {
    UI_BLACK = 0,
    UI_WHITE = 15,
    // 16..23 night-blue ramp: backgrounds, wells, dark insets
    UI_NIGHT_0 = 16,
    UI_NIGHT_7 = 23,
    // 24..31 belong to buttons alone, so a button can be found by its colours
    UI_BUTTON_OUTLINE = 24,
    UI_BUTTON_SHADOW = 25,
    UI_BUTTON_FACE_DARK = 26,
    UI_BUTTON_FACE = 27,
    UI_BUTTON_FACE_LIGHT = 28,
    UI_BUTTON_HIGHLIGHT = 29,
    UI_BUTTON_SHINE = 30,
    UI_BUTTON_LABEL = 31,
    // 32..35 cream plates under dark text
    UI_CREAM_0 = 32,  // lightest
    UI_CREAM_1 = 33,
    UI_CREAM_2 = 34,
    UI_CREAM_3 = 35,  // edge
    UI_YELLOW = 36,   // announcements on black, the score line
    UI_AMBER = 37,
    UI_RED = 38,  // the refusal text
    UI_DARK_RED = 39,
    UI_HIGHLIGHT = 40,  // captions, best rank, queue count, move limit
    // 41..47 teal ramp: frames, the easy bonus game
    UI_TEAL_0 = 41,
    UI_TEAL_6 = 47,
    // 240..247 gold ramp: the logo, frames, result pieces
    UI_GOLD_0 = 240,
    UI_GOLD_7 = 247,
    // 248..251 green, 252..254 purple (the hard bonus game)
    UI_GREEN_0 = 248,
    UI_GREEN_3 = 251,
    UI_PURPLE_0 = 252,
    UI_PURPLE_2 = 254,
};

// The whole 768-byte palette (6-bit values); entry 255 stays 0.
void forge_palette(uint8_t* palette);

// The 72 tile cells and the rest of the sheet as a canvas.
Canvas forge_tile_canvas();

// Picture ZARORI<number>.PIC for number 0, 3, 4 or 6..13 (1 is the tile
// sheet); any other number gives an all-black picture.
Canvas forge_screen(int number);

// The boxes around every text baked into picture ZARORI<number>.PIC (as
// forge_screen makes it), in picture coordinates.
std::vector<LabelBox> forge_screen_labels(int number);

// The box pictures REZIRA<number>.PCC, number 2..4, as pixels and as files.
Canvas forge_box_picture(int number);
Bytes forge_box_image(int number);

// Where the game draws each box.
struct BoxPlace {
    int x;
    int y;
};
BoxPlace forge_box_place(int number);

Bytes forge_font();

// 8-bit PCX of one plane, each row encoded by itself; bytes of 192 and
// more are always written as runs, so every reader agrees on them.
Bytes pcx_encode(const Canvas& picture, const uint8_t* palette6);

// The icon, square, at each of these sizes: size * size colour indices,
// 0 = transparent.
constexpr int FORGE_ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
std::vector<uint8_t> forge_icon_pixels(int size);

// An 8-bit indexed PNG through a 6-bit palette, colour 0 transparent.
Bytes indexed_png_clear_zero(const std::vector<uint8_t>& pixels, int width, int height, const uint8_t* palette6);

// Every file of the data set, in the order it is written.
struct ForgeFile {
    std::string name;
    Bytes bytes;
    bool players_file;  // kept when it exists, unless forced
};
std::vector<ForgeFile> forge_data_set();

// The icons beside the data set, for an install to pick up:
// icons/zeltox-SIZE.png for every size of FORGE_ICON_SIZES.
std::vector<ForgeFile> forge_icons();

// Writes the previews (PNG through the palette) into dir; false when a
// file could not be written.
bool forge_previews(const std::string& dir, std::string* error);
