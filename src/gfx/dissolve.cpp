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
constexpr int32_t BLOCKS = (DISSOLVE_STEPS + STEPS_PER_PAUSE - 1) / STEPS_PER_PAUSE;
constexpr uint32_t PAUSE_MS = 8;

// Only the off-screen buffers dissolve onto the display memory.
bool dissolves(BufferId id) { return id >= 1 && id <= 4; }

// The offset each step copies, and the first step that reaches each
// offset: worked out once, since the order never changes.
struct Order {
    uint16_t offset[DISSOLVE_STEPS];
    uint16_t first_step[SCREEN_SIZE];
};

const Order& order() {
    static const Order* made = [] {
        Order* o = new Order();
        uint16_t b = 0;
        for (int32_t step = 0; step < DISSOLVE_STEPS; ++step) {
            do {
                b = dissolve_next(b);
            } while (b >= SCREEN_SIZE);
            o->offset[step] = b;
            if (step < SCREEN_SIZE) o->first_step[b] = static_cast<uint16_t>(step);
        }
        return o;
    }();
    return *made;
}

// Before every block but the first, so a pause always follows a whole block.
void pace(int32_t block) {
    if (block > 0) clock_delay_ms(PAUSE_MS);
}

// One copy of a rectangle's pixel, at the step that makes it.
struct Copy {
    uint16_t from;
    uint16_t to;
};

// The copies of one dissolve_rect sorted by their block of steps. Within a
// block the copies go to distinct pixels, so their order there is not seen.
struct RectPlan {
    int32_t start[BLOCKS + 1];
    Copy copies[DISSOLVE_STEPS];
};

}  // namespace

uint16_t dissolve_next(uint16_t b) { return static_cast<uint16_t>(17u * b + 87u); }

void dissolve(BufferId buffer) {
    if (!dissolves(buffer)) return;
    const Order& o = order();
    const uint8_t* src = buffer_pixels(buffer);
    uint8_t* dst = buffer_pixels(0);
    for (int32_t block = 0; block < BLOCKS; ++block) {
        pace(block);
        const int32_t end =
            (block + 1) * STEPS_PER_PAUSE < DISSOLVE_STEPS ? (block + 1) * STEPS_PER_PAUSE : DISSOLVE_STEPS;
        for (int32_t step = block * STEPS_PER_PAUSE; step < end; ++step) {
            const uint16_t b = o.offset[step];
            dst[b] = src[b];
        }
    }
}

void dissolve_rect(BufferId buffer, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty,
                   uint8_t transparent) {
    if (!dissolves(buffer)) return;
    const Order& o = order();
    const uint8_t* src = buffer_pixels(buffer);
    uint8_t* dst = buffer_pixels(0);
    // The part of the rectangle on the picture.
    const int32_t x0 = left > 0 ? left : 0, x1 = right < SCREEN_WIDTH - 1 ? right : SCREEN_WIDTH - 1;
    const int32_t y0 = top > 0 ? top : 0, y1 = bottom < SCREEN_HEIGHT - 1 ? bottom : SCREEN_HEIGHT - 1;
    static RectPlan* plan = new RectPlan();
    int32_t* start = plan->start;
    for (int32_t& s : plan->start) s = 0;
    // Counted per block, then placed: a pixel of the order's first steps is
    // copied again by the last ones.
    const int32_t shift = (ty - top) * SCREEN_WIDTH + (tx - left);
    auto each = [&](auto take) {
        for (int32_t row = y0; row <= y1; ++row) {
            for (int32_t column = x0; column <= x1; ++column) {
                const int32_t b = row * SCREEN_WIDTH + column;
                const uint8_t p = src[b];
                if (transparent != 0 && p == 0) continue;
                const int32_t to = b + shift;
                if (to < 0 || to >= SCREEN_SIZE) continue;
                const int32_t step = o.first_step[b];
                take(step, b, to);
                if (step < DISSOLVE_STEPS - SCREEN_SIZE) take(step + SCREEN_SIZE, b, to);
            }
        }
    };
    each([&](int32_t step, int32_t, int32_t) { ++start[step / STEPS_PER_PAUSE + 1]; });
    for (int32_t block = 0; block < BLOCKS; ++block) start[block + 1] += start[block];
    int32_t fill[BLOCKS];
    for (int32_t block = 0; block < BLOCKS; ++block) fill[block] = start[block];
    each([&](int32_t step, int32_t b, int32_t to) {
        plan->copies[fill[step / STEPS_PER_PAUSE]++] = {static_cast<uint16_t>(b), static_cast<uint16_t>(to)};
    });
    for (int32_t block = 0; block < BLOCKS; ++block) {
        pace(block);
        for (int32_t i = start[block]; i < start[block + 1]; ++i) dst[plan->copies[i].to] = src[plan->copies[i].from];
    }
}
