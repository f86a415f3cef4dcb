// The wipe that opens a picture from the middle rows outward.
#pragma once
#include <cstdint>
#include "gfx/screen.h"

constexpr uint32_t WIPE_DELAY_MS = 10;

void copy_row(BufferId buffer, int16_t row);
void wipe_from_middle(BufferId buffer);
