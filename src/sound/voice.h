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

// The voice driver's state and the player's effects switch.
extern VoiceState voice;

// Loads the voice driver and, when it starts, allocates the voice buffer;
// a failure at either clears voice_usable. Once, at start-up.
void voice_init();

// Reads SCT.DAT into memory of its own, checks its signature and starts it;
// returns 1 and sets voice_driver_loaded when it runs, else 0 with its
// memory given back and voice_usable cleared.
uint8_t voice_load_driver();

// Allocates the VOICE_BUFFER_SIZE byte voice buffer; returns its segment,
// or 0 (voice_usable cleared) when memory is short.
uint16_t voice_alloc_buffer();

// Reads effect n (S1.VOC ...) into the buffer unless it is there already;
// a file that cannot be used clears voice_usable.
void effect_load(int n);

// Reads a Voice File into the voice buffer and finds its data; returns 0,
// or EFFECT_OPEN_FAILED, EFFECT_NOT_VOICE_FILE or EFFECT_TOO_LARGE.
int effect_read_file(const char* name);

// Turns the speaker on and starts the effect in the buffer.
void voice_play();

// Plays effect n when effects are usable and on; with wait set, returns
// only when the driver reports it finished. The game's one way to sound.
void play_effect(int n, bool wait);

// Gives the voice buffer back; at shutdown.
void voice_free_buffer();

// Stops the voice driver and gives its memory back; at shutdown.
void voice_shutdown();
