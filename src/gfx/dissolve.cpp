// The two pixel dissolves: a full-period generator over 16-bit offsets
// visits every pixel of the picture once in a scattered order.
#include "gfx/dissolve.h"

#include "platform/clock.h"

namespace {

// The dissolves run a fixed 65535 steps, not 64000: the last 1535 steps
// copy the first pixels of the order a second time, which changes nothing.
constexpr int32_t DISSOLVE_STEPS = 65535;

// The steps have no pause of their own; a short delay after every block of
// steps spreads one dissolve over about half a second so it is seen.
constexpr int32_t STEPS_PER_PAUSE = 1024;
constexpr uint32_t PAUSE_MS = 8;

// Only the off-screen buffers dissolve onto the display memory.
bool dissolves(BufferId id) { return id >= 1 && id <= 4; }

// Next offset of the dissolve order, passing over values past the picture.
uint16_t next_pixel_offset(uint16_t b) {
    do {
        b = dissolve_next(b);
    } while (b >= SCREEN_SIZE);
    return b;
}

// Called before each step, so a pause always follows a whole block.
void pace(int32_t step) {
    if (step > 0 && step % STEPS_PER_PAUSE == 0) clock_delay_ms(PAUSE_MS);
}

}  // namespace

uint16_t dissolve_next(uint16_t b) { return static_cast<uint16_t>(17u * b + 87u); }

void dissolve(BufferId buffer) {
    if (!dissolves(buffer)) return;
    const uint8_t* src = buffer_pixels(buffer);
    uint8_t* dst = buffer_pixels(0);
    uint16_t b = 0;
    for (int32_t step = 0; step < DISSOLVE_STEPS; ++step) {
        pace(step);
        b = next_pixel_offset(b);
        dst[b] = src[b];
    }
}

void dissolve_rect(BufferId buffer, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty,
                   uint8_t transparent) {
    if (!dissolves(buffer)) return;
    const uint8_t* src = buffer_pixels(buffer);
    uint8_t* dst = buffer_pixels(0);
    uint16_t b = 0;
    for (int32_t step = 0; step < DISSOLVE_STEPS; ++step) {
        pace(step);
        b = next_pixel_offset(b);
        const int32_t row = b / SCREEN_WIDTH;
        const int32_t column = b % SCREEN_WIDTH;
        if (column < left || column > right || row < top || row > bottom) continue;
        const uint8_t p = src[b];
        if (transparent != 0 && p == 0) continue;
        const int32_t to = (ty + row - top) * SCREEN_WIDTH + tx + (column - left);
        if (to >= 0 && to < SCREEN_SIZE) dst[to] = p;
    }
}
