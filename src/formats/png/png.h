// Indexed 8-bit PNG files: shots, previews and tests.
#pragma once
#include <cstdint>
#include <vector>

// The file of a w x h picture of palette indices (one byte per pixel, rows
// top to bottom) with a 256-entry palette (768 bytes of 8-bit red, green,
// blue); empty when the picture cannot be encoded. Writers put it in place
// with the atomic write.
std::vector<uint8_t> png_encode_indexed(int w, int h, const uint8_t* pixels, const uint8_t* palette_rgb8);

// Reads an 8-bit indexed, non-interlaced PNG. On success fills w, h, the
// w*h pixel indices and a 768-byte palette (entries the file lacks are 0).
// Returns false for anything else, or a corrupt or truncated file.
bool png_read_indexed(const char* path, int* w, int* h, std::vector<uint8_t>* pixels,
                      std::vector<uint8_t>* palette_rgb8);
