// Pictures of levels drawn with a data set's tile sheet, palette, play
// background, font and pass-code symbols, as the play screen draws them.
#pragma once
#include <string>
#include <vector>

#include "level_file.h"

// The data-set files the pictures need; the tile sheet and the palette
// must be there, the rest only adds the background, labels and symbols.
struct RenderAssets {
    std::vector<uint8_t> tile_sheet;   // ZARORI1.PIC
    std::vector<uint8_t> palette;      // ZARORI0.PAL, 6-bit
    std::vector<uint8_t> background;   // ZARORI0.PIC, or empty
    std::vector<uint8_t> code_screen;  // ZARORI3.PIC, or empty
    bool has_font = false;             // Z88.FNT loaded into the game's font
};

// The layout of one level's picture, also each cell of the contact sheet:
// two panels cut from the play screen's top left (the goal field's 211 x
// 175 pixels; the start field's 264, with the held tile at (228, 9)), the
// board's cells at (9 + 32 (col - 1), 10 + 26 (row - 1)) inside them.
constexpr int LEVEL_PICTURE_W = 495;
constexpr int LEVEL_PICTURE_H = 215;
constexpr int GOAL_PANEL_X = 6;
constexpr int START_PANEL_X = 225;
constexpr int PANEL_Y = 34;
constexpr int CONTACT_SHEET_COLUMNS = 4;

bool load_render_assets(const std::string& dir, RenderAssets* assets, std::string* error);

// Goal and start field of one level side by side, with its number, code,
// move limit and start tile.
bool render_level(const LevelSetImage& set, int level, const RenderAssets& assets, const std::string& png_path,
                  std::string* error);

// Every complete level, four to a row. False when there is none.
bool render_contact_sheet(const LevelSetImage& set, const RenderAssets& assets, const std::string& png_path,
                          std::string* error);
