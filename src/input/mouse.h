// The mouse and the two click-waits every screen rests on.
#pragma once
#include <cstdint>

struct MouseState {
    uint8_t pointer_shown;
    uint8_t pointer_hidden;
    int16_t x;  // 0..319
    int16_t y;  // 0..199
    uint16_t buttons;
};

// The pointer's state as the game keeps it; x and y are the last click's
// or poll's position in screen pixels.
extern MouseState mouse;

// Resets the driver and marks the pointer hidden; once, at start-up.
void mouse_reset();

// Shows the pointer when it is hidden; repeated calls reach the driver once.
void mouse_show();

// Hides the pointer when it is shown; every screen hides it before drawing.
void mouse_hide();

// Reads the position into mouse.x (driver units halved) and mouse.y.
void mouse_poll();

// The driver's button mask now (bit 0 left, bit 1 right).
uint16_t mouse_buttons();

// Waits for all buttons up, then for a press; stores its position and mask
// in mouse and returns the mask. Keeps the music going on every poll. The
// wait of every screen but the bonus games.
uint16_t wait_click();

// The bonus games' wait: as wait_click, with a countdown tick on every
// poll; when the countdown is over the press phase ends with mask 3 in
// mouse.buttons. Returns the last mask the driver gave.
uint16_t wait_click_timed();
