// The buttons of the message box and the yes/no box, side by side on one
// row. The message box's OK button is where the yes button is.
#pragma once
#include <cstdint>

#include "base/zones.h"

constexpr int16_t BOX_BUTTONS_TOP = 94;
constexpr int16_t BOX_BUTTONS_BOTTOM = 114;
constexpr ClickZone BOX_YES_ZONE = {85, BOX_BUTTONS_TOP, 154, BOX_BUTTONS_BOTTOM};
constexpr ClickZone BOX_NO_ZONE = {160, BOX_BUTTONS_TOP, 229, BOX_BUTTONS_BOTTOM};
