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

// The state a run starts with: no piece loaded yet counts as a failed load.
constexpr MusicState MUSIC_AT_START_UP = {0, 0, 0, 0, 1, 0};

// The music driver's state and the player's music switch.
extern MusicState music;

// Looks for the resident FM driver on its interrupt vectors; when one answers
// the reset, sets fm_present and gives it the status address. At start-up.
void music_init();

// Reads a piece of at most MUSIC_BUFFER_SIZE bytes into the music buffer;
// returns 0 when loaded, 1 when missing or too long (sets music_load_failed).
uint8_t music_load(const char* name);

// Plays the piece in the buffer from its beginning, stopping one still
// playing first; nothing before any piece was loaded. Called at each level
// start and when the player switches music on.
void music_start();

// Stops the piece when the driver plays one, and clears music_running.
void music_stop();

// Restarts an ended piece while music is on and running; called on every
// poll of the click-waits, cheap unless a piece has ended.
void music_keep_alive();

// Withdraws the status address from the driver; once, at shutdown.
void music_release();
