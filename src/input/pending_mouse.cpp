// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "input/mouse.h"
MouseState mouse;
void mouse_reset() {}
void mouse_show() {}
void mouse_hide() {}
void mouse_poll() {}
uint16_t mouse_buttons() { return 0; }
uint16_t wait_click() { return 1; }
uint16_t wait_click_timed() { return 1; }
