// The title menu's three buttons, left to right along one strip. The
// outer buttons reach to the screen edges; the pointer clamp keeps y at
// 170 or less, so the strip's foot is never reached.
#pragma once
#include <cstdint>

#include "base/zones.h"

constexpr int16_t TITLE_BUTTONS_TOP = 162;
constexpr int16_t TITLE_BUTTONS_BOTTOM = 186;
constexpr ClickZone TITLE_EDITOR_ZONE = {ZONE_OPEN_LOW, TITLE_BUTTONS_TOP, 106, TITLE_BUTTONS_BOTTOM};
constexpr ClickZone TITLE_PLAY_ZONE = {107, TITLE_BUTTONS_TOP, 211, TITLE_BUTTONS_BOTTOM};
constexpr ClickZone TITLE_QUIT_ZONE = {212, TITLE_BUTTONS_TOP, ZONE_OPEN_HIGH, TITLE_BUTTONS_BOTTOM};
