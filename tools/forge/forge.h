// The data set generator: each function returns the bytes of one file.
#pragma once
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Level set VIDUVI.LEV: 150 records of 135 bytes.
Bytes forge_level_set();

// Music piece 1..4 (ZELO1.MSD .. ZELO4.MSD), Creative Music Files.
Bytes forge_music(int piece);

// Effect 1..3 (S1.VOC .. S3.VOC), Creative Voice Files.
Bytes forge_effect(int number);

// The voice driver file SCT.DAT.
Bytes forge_voice_driver();

// Palette plan shared by every picture (6-bit values):
//   0        black; transparent in sprites; black text
//   1..15    grey ramp up to 15 = white
//   16..47   user interface (panels, buttons, frames, highlights) and the
//            text colours the game names: 36 warm yellow, 38 clear red,
//            40 strong highlight
//   48..239  tile families (forge_tile_colours)
//   240..254 user interface extras
//   255      never loaded by the game (its DAC keeps the mode's value)
constexpr int TILE_COLOUR_FIRST = 48;
constexpr int TILE_COLOUR_LAST = 239;

// Fills palette entries TILE_COLOUR_FIRST..TILE_COLOUR_LAST (3 bytes each,
// 6-bit) of a 768-byte palette; leaves every other entry alone.
void forge_tile_colours(uint8_t* palette);

// Draws the tile sheet ZARORI1.PIC into 64000 bytes (320x200, colour 0 =
// transparent): the 72 tile cells, the digit sprites at x 303 and the
// mouse pointer at (280, 0).
void forge_tile_sheet(uint8_t* sheet);
