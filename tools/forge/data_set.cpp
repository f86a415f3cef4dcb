// The palette's user-interface part (the grey ramp, the ramps the screens
// are drawn with, the text colours the game names) and the list of files
// the forge writes.
#include <cstring>

#include "forge_art.h"
#include "screens.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Entries 16..47.
constexpr Rgb UI_COLOURS[32] = {
    {3, 4, 11},    // 16 night blue, darkest
    {5, 7, 16},    // 17
    {8, 11, 22},   // 18
    {11, 15, 28},  // 19
    {15, 20, 34},  // 20
    {20, 26, 41},  // 21
    {27, 34, 48},  // 22
    {36, 43, 55},  // 23 night blue, lightest
    {12, 6, 2},    // 24 button outline
    {29, 17, 6},   // 25 button shadow
    {43, 28, 9},   // 26 button face, dark
    {53, 38, 13},  // 27 button face
    {59, 46, 19},  // 28 button face, light
    {63, 55, 31},  // 29 button highlight
    {63, 61, 48},  // 30 button shine
    {18, 8, 1},    // 31 button label
    {63, 61, 53},  // 32 cream, lightest
    {59, 56, 45},  // 33 cream
    {52, 48, 36},  // 34 cream, shaded
    {35, 30, 21},  // 35 cream edge
    {63, 54, 14},  // 36 warm yellow
    {48, 33, 6},   // 37 amber
    {63, 9, 7},    // 38 clear red
    {38, 4, 4},    // 39 dark red
    {58, 4, 44},   // 40 strong highlight, magenta
    {2, 9, 11},    // 41 teal, darkest
    {4, 15, 18},   // 42
    {6, 22, 26},   // 43
    {10, 30, 34},  // 44
    {16, 39, 42},  // 45
    {26, 49, 51},  // 46
    {42, 59, 60},  // 47 teal, lightest
};

// Entries 240..254.
constexpr Rgb EXTRA_COLOURS[15] = {
    {14, 7, 1},    // 240 gold, darkest
    {25, 14, 3},   // 241
    {35, 22, 5},   // 242
    {45, 31, 8},   // 243
    {53, 40, 12},  // 244
    {59, 49, 20},  // 245
    {62, 57, 33},  // 246
    {63, 62, 50},  // 247 gold, lightest
    {3, 13, 6},    // 248 green, darkest
    {7, 25, 10},   // 249
    {15, 39, 16},  // 250
    {31, 54, 28},  // 251 green, lightest
    {15, 4, 16},   // 252 purple, darkest
    {29, 8, 30},   // 253
    {45, 17, 44},  // 254 purple, lightest
};

void put(uint8_t* palette, int index, Rgb c) {
    palette[index * 3 + 0] = c.r;
    palette[index * 3 + 1] = c.g;
    palette[index * 3 + 2] = c.b;
}

}  // namespace

void forge_palette(uint8_t* palette) {
    std::memset(palette, 0, FORGE_PALETTE_SIZE);
    for (int i = 1; i <= 15; ++i) {
        const auto v = static_cast<uint8_t>((i * 63 + 7) / 15);
        put(palette, i, {v, v, v});
    }
    for (int i = 0; i < 32; ++i) put(palette, 16 + i, UI_COLOURS[i]);
    for (int i = 0; i < 15; ++i) put(palette, 240 + i, EXTRA_COLOURS[i]);
    forge_tile_colours(palette);
}

Canvas forge_screen(int number) {
    switch (number) {
    case 0: return make_play_screen();
    case 3: return make_code_screen();
    case 4: return make_editor_screen();
    case 6: return make_bonus_screen(false);
    case 7: return make_task_screen();
    case 8: return make_result_pieces();
    case 9: return make_title_screen();
    case 10: return make_record_screen();
    case 11: return make_bonus_screen(true);
    case 12: return make_score_screen();
    case 13: return make_farewell_screen();
    default: return make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, 0);
    }
}

std::vector<LabelBox> forge_screen_labels(int number) {
    std::vector<LabelBox> labels;
    std::vector<LabelBox>* before = record_labels(&labels);
    forge_screen(number);
    record_labels(before);
    return labels;
}

// The high-score table as the game's reset leaves it: entries 0..9 score
// 300, 550, ... 2550 under one name, entry 10 empty; little-endian scores,
// then the 15-byte names.
Bytes forge_high_scores() {
    constexpr int ENTRIES = 11;
    constexpr int NAME_SIZE = 15;
    Bytes bytes(ENTRIES * 4 + ENTRIES * NAME_SIZE, 0);
    for (int k = 0; k < 10; ++k) {
        const uint32_t score = 300 + 250 * static_cast<uint32_t>(k);
        for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<uint8_t>(score >> (8 * b));
        const char* name = "QUENDARIK";
        for (int i = 0; name[i] != 0; ++i) bytes[ENTRIES * 4 + k * NAME_SIZE + i] = static_cast<uint8_t>(name[i]);
    }
    return bytes;
}

std::vector<ForgeFile> forge_data_set() {
    std::vector<ForgeFile> files;
    const auto add = [&files](const std::string& name, Bytes bytes, bool players_file) {
        files.push_back({name, std::move(bytes), players_file});
    };
    const auto picture_file = [](const Canvas& c) { return Bytes(c.pixels.begin(), c.pixels.end()); };

    add("ZARORI0.PIC", picture_file(forge_screen(0)), false);
    add("ZARORI1.PIC", picture_file(forge_tile_canvas()), false);
    for (int n : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13})
        add("ZARORI" + std::to_string(n) + ".PIC", picture_file(forge_screen(n)), false);
    Bytes palette(FORGE_PALETTE_SIZE);
    forge_palette(palette.data());
    add("ZARORI0.PAL", palette, false);
    for (int n = 2; n <= 4; ++n) add("REZIRA" + std::to_string(n) + ".PCC", forge_box_image(n), false);
    add("Z88.FNT", forge_font(), false);
    add("VIDUVI.LEV", forge_level_set(), true);
    for (int n = 1; n <= 4; ++n) add("ZELO" + std::to_string(n) + ".MSD", forge_music(n), false);
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int n = 1; n <= 3; ++n) add("S" + std::to_string(n) + ".VOC", forge_effect(n), false);
#pragma GCC diagnostic pop
    add("SCT.DAT", forge_voice_driver(), false);
    add("QUENDA.DAT", forge_high_scores(), true);
    return files;
}
