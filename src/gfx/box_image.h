// Box images (8-bit PCX run-length pictures) and the palette fade.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

extern int16_t box_width;
extern int16_t box_height;
extern uint16_t box_pixel_count;
extern uint8_t fade_palette[PALETTE_SIZE];

void load_box_image(BufferId buffer, const char* name);
void draw_box_image(BufferId source, BufferId target, uint16_t count, int16_t width, int16_t x, int16_t y);
void fade_out(uint8_t pause_ms);
