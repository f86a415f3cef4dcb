// Box images (8-bit PCX run-length pictures) and the palette fade.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

// A box image's size from its header, 16-bit as stored (hostile headers
// wrap instead of growing).
struct BoxImage {
    int16_t width;
    int16_t height;
    uint16_t pixel_count;  // width times height in 16 bits: the count draw_box_image is given
};

// The header of the box image loaded last, all zero before the first. A
// file that cannot be read keeps it, so its box draws with the sizes of the
// one before, over whatever the buffer still holds.
extern BoxImage last_box_image;

// The palette as the fade last left it.
extern uint8_t fade_palette[PALETTE_SIZE];

// Reads a box image: its header becomes last_box_image, and up to 64000
// bytes of its run-length stream go into off-screen buffer 1..4. A missing
// file or one shorter than the header changes nothing. Returns
// last_box_image, the sizes to draw the buffer with. Called by the message
// boxes and the sound settings box.
BoxImage load_box_image(BufferId buffer, const char* name);

// Decodes the run-length stream in source onto target at (x, y), rows of
// width pixels, until at least count pixels are drawn (a run that passes
// count is drawn whole); never reads past the 64000 bytes of source.
void draw_box_image(BufferId source, BufferId target, uint16_t count, int16_t width, int16_t x, int16_t y);

// Fades the DAC from palette to black one step per brightness level,
// pausing pause_ms (a signed byte; negative is none) after each step.
// Called before a game starts; palette itself is left as it was.
void fade_out(uint8_t pause_ms);
