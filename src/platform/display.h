// Display adapter: two 320x200 pages of palette indices, a DAC of 256
// 6-bit colour registers and the choice of which page is drawn and shown.
// Implemented by each backend (the window half for sdl/ and web/, and
// headless/); the build links one.
#pragma once
#include <cstdint>

constexpr int VGA_WIDTH = 320;
constexpr int VGA_HEIGHT = 200;
constexpr int VGA_PAGE_SIZE = VGA_WIDTH * VGA_HEIGHT;
constexpr uint8_t VGA_MODE_GRAPHICS = 19;  // 320x200, 256 colours
constexpr uint8_t VGA_MODE_TEXT = 3;       // 80x25 text

// Switches the display mode (19 or 3; other values are ignored). Mode 19
// clears both pages and loads the DAC with default colours in the VGA
// BIOS's layout: the 16 text colours, 16 greys, nine rings of 24 hues,
// black for 248..255 (the same on every backend). Mode 3 clears the text screen. Either puts page
// 0 on display and under drawing. Called by the game's display code.
void vga_set_mode(uint8_t mode);

// The mode set last (0 before any).
uint8_t vga_mode();

// Loads DAC registers first..first+count-1 from rgb (3 bytes each, values
// 0..63; higher bits are ignored). Registers outside 0..255 are skipped.
void vga_set_dac(int first, int count, const uint8_t* rgb);

// Reads DAC register reg (0..255) into rgb[0..2] (6-bit values).
void vga_get_dac(int reg, uint8_t* rgb);

// The 64000 bytes of page 0 or 1 (other values give page 0). The pointer
// stays valid for the whole run.
uint8_t* vga_page(int page);

// Makes drawing into "the display memory" reach page 0 or 1.
void vga_set_draw_page(int page);

// The page drawing currently reaches (vga_page(vga_draw_page()) is the
// display memory).
int vga_draw_page();

// Puts page 0 or 1 on display. Never blocks: the backend presents it, with
// whatever is drawn into it later, at its own pace.
void vga_set_shown_page(int page);

// The page on display.
int vga_shown_page();
