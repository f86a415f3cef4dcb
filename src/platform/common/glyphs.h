// The one 8x8 character set of every backend: printable ASCII and the
// German letters at their PC code page positions. No SDL types.
#pragma once
#include <cstdint>

constexpr int GLYPH_SIZE = 8;

// Eight rows of the character with this code; bit 7 is the left pixel.
// Codes without a glyph are blank, as the space is.
const uint8_t* console_glyph(uint8_t code);
