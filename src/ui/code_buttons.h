// The clear and OK buttons at the foot of the pass-code, pass-code editor
// and high-score pictures, and the row of symbols above the first two.
#pragma once
#include <cstdint>

#include "base/zones.h"

constexpr ClickZone CODE_CLEAR_ZONE = {52, 169, 155, 189};
constexpr ClickZone CODE_OK_ZONE = {161, 169, 263, 189};

// The five symbols of a pass code, 64 pixels each, at the top of the
// pass-code pictures; a click anywhere from the top down to y 64 picks the
// symbol above it.
constexpr int16_t CODE_SYMBOL_SIZE = 64;
constexpr ClickZone CODE_SYMBOL_ROW_ZONE = {ZONE_OPEN_LOW, ZONE_OPEN_LOW, ZONE_OPEN_HIGH, 64};
