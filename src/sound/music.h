// Background music through the resident FM music driver.
#pragma once
#include <cstdint>

constexpr int MUSIC_BUFFER_SIZE = 20000;

struct MusicState {
    uint8_t fm_status;
    uint16_t fm_vector;
    uint8_t fm_present;
    uint8_t music_on;
    uint8_t music_load_failed;  // starts at 1
    uint8_t music_running;
};

extern MusicState music;

void music_init();
uint8_t music_load(const char* name);  // 0 = loaded, 1 = failed
void music_start();
void music_stop();
void music_keep_alive();
void music_release();
