// The sound settings box's three rows: the music switch, the effects
// switch and the leave button, all over the same columns.
#pragma once
#include <cstdint>

#include "base/zones.h"

constexpr int16_t SOUND_ZONE_LEFT = 84;
constexpr int16_t SOUND_ZONE_RIGHT = 186;
constexpr ClickZone SOUND_MUSIC_ZONE = {SOUND_ZONE_LEFT, 78, SOUND_ZONE_RIGHT, 93};
constexpr ClickZone SOUND_EFFECTS_ZONE = {SOUND_ZONE_LEFT, 98, SOUND_ZONE_RIGHT, 113};
constexpr ClickZone SOUND_LEAVE_ZONE = {SOUND_ZONE_LEFT, 138, SOUND_ZONE_RIGHT, 153};
