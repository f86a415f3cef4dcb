// Click zones: inclusive pixel rectangles, and the range test every screen
// uses to find which one a click hit.
#pragma once
#include <cstdint>

// An edge a zone does not have: a click is never beyond it.
constexpr int16_t ZONE_OPEN_LOW = INT16_MIN;
constexpr int16_t ZONE_OPEN_HIGH = INT16_MAX;

struct ClickZone {
    int16_t left, top, right, bottom;  // inclusive
};

// True when low <= v <= high.
constexpr bool in_range(int16_t v, int16_t low, int16_t high) { return v >= low && v <= high; }

// True when (x, y) lies inside the zone, edges included.
constexpr bool in_zone(const ClickZone& zone, int16_t x, int16_t y) {
    return in_range(x, zone.left, zone.right) && in_range(y, zone.top, zone.bottom);
}
