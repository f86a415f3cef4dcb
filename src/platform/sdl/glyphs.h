// The backend's 8x8 character set (no SDL types; shared by the text screen
// and the mode 19 console).
#pragma once
#include <cstdint>

constexpr int GLYPH_SIZE = 8;

// Eight rows of the character with this code; bit 7 is the left pixel.
// Codes without a glyph are blank.
const uint8_t* sdl_glyph(uint8_t code);
