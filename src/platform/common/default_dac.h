// The colour registers a mode 19 set leaves, laid out as the VGA BIOS does.
#pragma once
#include <cstdint>

// Fills 256 registers (768 bytes, 6-bit values): the sixteen PC text colours,
// a grey ramp of sixteen, nine rings of 24 hues (three brightnesses, three
// saturations), and black for the last eight, register 255 included.
void vga_default_dac(uint8_t* dac);
