// Where the sound code keeps what the drivers reach by address: the status
// byte and word they write from the timer interrupt, and the music buffer
// the FM driver plays from. They sit in conventional memory below the
// paragraph pool, as a program's static data would on a PC.
#pragma once
#include <cstdint>

constexpr uint16_t SOUND_DATA_SEGMENT = 0x0400;
constexpr uint16_t FM_STATUS_OFFSET = 0x0000;     // one byte
constexpr uint16_t VOICE_STATUS_OFFSET = 0x0002;  // one 16-bit word, little-endian
// 20000 bytes from offset 0 of its own paragraph-aligned segment.
constexpr uint16_t MUSIC_BUFFER_SEGMENT = 0x0500;
