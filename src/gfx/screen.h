// Picture buffers, the display memory with its two pages, raw pictures and
// the palette, rectangle copies, page flipping and the pixel dissolves.
#pragma once
#include <cstdint>

#include "platform/display.h"

using BufferId = uint8_t;  // 0 = display memory, 1..4 = off-screen buffers

// The game's names for the display adapter's picture and modes.
constexpr int SCREEN_WIDTH = VGA_WIDTH;
constexpr int SCREEN_HEIGHT = VGA_HEIGHT;
constexpr int SCREEN_SIZE = VGA_PAGE_SIZE;
constexpr int PALETTE_SIZE = 768;
constexpr uint8_t DISPLAY_MODE_GRAPHICS = VGA_MODE_GRAPHICS;
constexpr uint8_t DISPLAY_MODE_TEXT = VGA_MODE_TEXT;

struct ScreenBuffer {
    uint8_t pixels[SCREEN_SIZE];
};

extern ScreenBuffer screen_buffers[4];  // buffers 1..4 at index 0..3
extern uint8_t palette[PALETTE_SIZE];   // master palette, 6-bit values
extern uint8_t display_page;            // page the next frame draws and shows

// Binds buffer 0 to the display memory and sets display_page to 0
// (start-up, before anything is drawn).
void bind_display_memory();

// The 64000 pixels a BufferId stands for: 1..4 that buffer, anything else
// the display memory (the page drawing currently reaches).
uint8_t* buffer_pixels(BufferId id);

void set_video_mode(uint8_t mode);
void load_palette(const char* name);
void set_palette();  // DAC registers 0..254 only; 255 keeps the mode's
void load_picture(BufferId buffer, const char* name);
void copy_to_screen(BufferId buffer);
void copy_from_screen(BufferId buffer);
void fill_buffer(uint8_t colour, BufferId buffer);
void fill_rect(uint8_t colour, int16_t width, int16_t height, int16_t x, int16_t y);
void blit(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target, int16_t tx,
          int16_t ty);
void blit_transparent(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target,
                      int16_t tx, int16_t ty);
void begin_frame();
void show_frame();
void dissolve(BufferId buffer);
void dissolve_rect(BufferId buffer, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty,
                   uint8_t transparent);

// One step of the dissolve generator, (17 b + 87) mod 65536; the dissolves
// start from 0 and pass over values of 64000 and more.
uint16_t dissolve_next(uint16_t b);
