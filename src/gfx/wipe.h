// The wipe that opens a picture from the middle rows outward.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

constexpr uint32_t WIPE_DELAY_MS = 10;

// Copies one pixel row of a buffer into the display memory; rows outside 0..199 do nothing.
void copy_row(BufferId buffer, int16_t row);

// Opens the buffer's picture on the display memory from the middle rows
// outward, a pair of rows every WIPE_DELAY_MS; used by the level result.
void wipe_from_middle(BufferId buffer);
