// The mouse driver wrapped in five small operations, and the two click-waits
// that every screen rests on.
#include "input/mouse.h"

#include "base/countdown.h"
#include "platform/mouse_driver.h"
#include "sound/music.h"

MouseState mouse;

namespace {
// The mask a bonus-game timeout leaves, the same as left and right together.
constexpr uint16_t TIMEOUT_BUTTONS = 3;
}  // namespace

void mouse_reset() {
    mouse_driver_reset();
    mouse.pointer_hidden = 1;
    mouse.pointer_shown = 0;
}

// Show and hide act only on a change of state, so repeated calls reach the
// driver once; before the reset both flags are 0 and nothing happens.
void mouse_show() {
    if (mouse.pointer_hidden != 1) return;
    mouse_driver_show();
    mouse.pointer_shown = 1;
    mouse.pointer_hidden = 0;
}

void mouse_hide() {
    if (mouse.pointer_shown != 1) return;
    mouse_driver_hide();
    mouse.pointer_hidden = 1;
    mouse.pointer_shown = 0;
}

// The driver counts 0..639 across the 320 pixels of the graphics mode.
void mouse_poll() {
    uint16_t buttons = 0, cx = 0, dx = 0;
    mouse_driver_read(&buttons, &cx, &dx);
    mouse.x = static_cast<int16_t>(cx / 2);
    mouse.y = static_cast<int16_t>(dx);
}

uint16_t mouse_buttons() {
    uint16_t buttons = 0, cx = 0, dx = 0;
    mouse_driver_read(&buttons, &cx, &dx);
    return buttons;
}

// First all buttons up, then the first poll with one down; the position is
// polled before the buttons in each pass, so it belongs to the press.
uint16_t wait_click() {
    do {
        music_keep_alive();
        mouse.buttons = mouse_buttons();
    } while (mouse.buttons != 0);
    do {
        music_keep_alive();
        mouse_poll();
        mouse.buttons = mouse_buttons();
    } while (mouse.buttons == 0);
    return mouse.buttons;
}

// The bonus games' wait: the countdown runs on every poll and ends the press
// phase when it is over. A button held down keeps the release phase going
// even after the countdown has run out.
uint16_t wait_click_timed() {
    do {
        countdown_tick();
        music_keep_alive();
        mouse.buttons = mouse_buttons();
    } while (mouse.buttons != 0);
    uint16_t last = 0;
    do {
        mouse_poll();
        countdown_tick();
        music_keep_alive();
        last = mouse_buttons();
        mouse.buttons = last;
        if (countdown < 1) mouse.buttons = TIMEOUT_BUTTONS;
    } while (mouse.buttons == 0);
    return last;
}
