// The two pixel dissolves: a full-period generator over 16-bit offsets
// visits every pixel of the picture once in a scattered order.
#pragma once
#include <cstdint>

#include "gfx/screen.h"

// Copies off-screen buffer 1..4 onto the display memory pixel by pixel in
// the dissolve order, about half a second in all; other ids do nothing.
// Used by the title, the high-score and the result screens.
void dissolve(BufferId buffer);

// As dissolve, for the rectangle left..right x top..bottom of the buffer
// only, placed with its corner at (tx, ty); with transparent set, source
// pixels of colour 0 are skipped.
void dissolve_rect(BufferId buffer, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty,
                   uint8_t transparent);

// One step of the dissolve generator, (17 b + 87) mod 65536; the dissolves
// start from 0 and pass over values of 64000 and more.
uint16_t dissolve_next(uint16_t b);
