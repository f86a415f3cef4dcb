// The wipe that opens a picture on the page in view from the middle rows
// outward, two rows at a time.
#include "gfx/wipe.h"

#include "platform/clock.h"

void copy_row(BufferId buffer, int16_t row) {
    if (row < 0 || row >= SCREEN_HEIGHT) return;
    const uint8_t* src = buffer_pixels(buffer) + row * SCREEN_WIDTH;
    uint8_t* dst = buffer_pixels(0) + row * SCREEN_WIDTH;
    for (int c = 0; c < SCREEN_WIDTH; ++c) dst[c] = src[c];
}

void wipe_from_middle(BufferId buffer) {
    constexpr int16_t MIDDLE = SCREEN_HEIGHT / 2;
    for (int16_t k = 0; k < MIDDLE; ++k) {
        copy_row(buffer, static_cast<int16_t>(MIDDLE + k));  // lower row of the pair first
        copy_row(buffer, static_cast<int16_t>(MIDDLE - 1 - k));
        clock_delay_ms(WIPE_DELAY_MS);
    }
}
