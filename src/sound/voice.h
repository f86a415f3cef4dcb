// Digitised effects through the voice driver loaded from SCT.DAT.
#pragma once
#include <cstdint>

constexpr int32_t VOICE_BUFFER_SIZE = 65000;
constexpr uint8_t EFFECT_POOR_RESULT = 1;
constexpr uint8_t EFFECT_GAME_START = 2;
constexpr uint8_t EFFECT_MATCH = 3;
constexpr int EFFECT_OPEN_FAILED = 200;
constexpr int EFFECT_NOT_VOICE_FILE = 220;
constexpr int EFFECT_TOO_LARGE = 230;

struct VoiceState {
    uint16_t voice_status;
    uint8_t effects_on;
    uint8_t voice_usable;
    uint8_t voice_driver_loaded;
    uint8_t voice_buffer_allocated;
    uint8_t effect_loaded;
    int8_t current_effect;
    uint16_t effect_data_offset;
    uint16_t voice_driver;  // segment of the driver's block, 0 = none
    uint16_t voice_buffer;  // segment of the voice buffer, 0 = none
};

extern VoiceState voice;

void voice_init();
uint8_t voice_load_driver();
uint16_t voice_alloc_buffer();
void effect_load(int n);
int effect_read_file(const char* name);
void voice_play();
void play_effect(int n, bool wait);
void voice_free_buffer();
void voice_shutdown();
