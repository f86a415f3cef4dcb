// Box images (8-bit PCX run-length pictures) and the palette fade.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

// The last box image's width from its header, 16-bit as stored (hostile
// headers wrap); set by load_box_image.
extern int16_t box_width;
// Its height, likewise.
extern int16_t box_height;
// Width times height in 16 bits: the pixel count draw_box_image is given.
extern uint16_t box_pixel_count;

// The palette as the fade last left it.
extern uint8_t fade_palette[PALETTE_SIZE];

// Reads a box image: its header sets box_width, box_height and
// box_pixel_count, and up to 64000 bytes of its run-length stream go into
// off-screen buffer 1..4. A missing file or one shorter than the header
// changes nothing. Called by the message boxes and the sound settings box.
void load_box_image(BufferId buffer, const char* name);

// Decodes the run-length stream in source onto target at (x, y), rows of
// width pixels, until at least count pixels are drawn (a run that passes
// count is drawn whole); never reads past the 64000 bytes of source.
void draw_box_image(BufferId source, BufferId target, uint16_t count, int16_t width, int16_t x, int16_t y);

// Fades the DAC from palette to black one step per brightness level,
// pausing pause_ms (a signed byte; negative is none) after each step.
// Called before a game starts; palette itself is left as it was.
void fade_out(uint8_t pause_ms);
