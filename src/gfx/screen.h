// Picture buffers, the display memory with its two pages, raw pictures and
// the palette, rectangle copies and page flipping. Every function here may
// be called by any screen of the game; none of them waits.
#pragma once
#include <cstdint>

#include "platform/display.h"

using BufferId = uint8_t;  // 0 = display memory, 1..4 = off-screen buffers

// The buffers by what the screens keep in them.
constexpr BufferId DISPLAY_MEMORY = 0;     // the page drawing reaches (display_page)
constexpr BufferId BACKGROUND_BUFFER = 1;  // the play, title, bonus or farewell background
constexpr BufferId TILE_SHEET_BUFFER = 2;  // the tile sheet, loaded once at start-up
constexpr BufferId PARTS_BUFFER = 3;       // the pass-code symbols, or the editor's screen
constexpr BufferId SCRATCH_BUFFER = 4;     // box images, result pieces, task and high-score pictures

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

// Switches the display to DISPLAY_MODE_GRAPHICS or DISPLAY_MODE_TEXT; the
// one way the game changes modes (start-up, the driver notice, shutdown).
void set_video_mode(uint8_t mode);

// Reads up to 768 bytes of the named file into palette; a missing file
// leaves it as it was. Does not touch the DAC (set_palette does).
void load_palette(const char* name);

// Loads DAC registers 0..254 from palette; 255 keeps the mode's colour.
void set_palette();

// Reads up to 64000 bytes of the named file into off-screen buffer 1..4;
// a missing file or another BufferId leaves every buffer as it was.
void load_picture(BufferId buffer, const char* name);

// Copies off-screen buffer 1..4 whole into the display memory; other ids do nothing.
void copy_to_screen(BufferId buffer);

// Copies the display memory whole into off-screen buffer 1..4; other ids do nothing.
void copy_from_screen(BufferId buffer);

// Paints every pixel of a buffer (0: the display memory) in colour.
void fill_buffer(uint8_t colour, BufferId buffer);

// Paints a width x height rectangle at (x, y) of the display memory; pixels
// whose offset falls outside the 64000 are skipped, rows wrap as offsets do.
void fill_rect(uint8_t colour, int16_t width, int16_t height, int16_t x, int16_t y);

// Copies the width x height rectangle at (sx, sy) of source to (tx, ty) of
// target, skipping pixels outside either buffer.
void blit(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target, int16_t tx,
          int16_t ty);

// As blit, but source pixels of colour 0 leave the target as it was.
void blit_transparent(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target,
                      int16_t tx, int16_t ty);

// Points drawing at page display_page: the frame about to be drawn.
void begin_frame();

// Shows the page just drawn and makes the other one the next frame's.
void show_frame();
