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

extern MouseState mouse;

void mouse_reset();
void mouse_show();
void mouse_hide();
void mouse_poll();
uint16_t mouse_buttons();
uint16_t wait_click();
uint16_t wait_click_timed();
