// Mouse driver: the four functions of the DOS mouse interrupt the game uses.
// In mode 19 the horizontal scale is 0..639 (twice the screen), the
// vertical scale 0..199. The pointer of function 1 is drawn by the backend
// over the picture on display and never changes page memory.
#pragma once
#include <cstdint>

// Where function 0 puts the pointer: the centre of the screen, in driver units.
constexpr uint16_t MOUSE_CENTRE_CX = 320;
constexpr uint16_t MOUSE_CENTRE_DY = 100;

// Function 0: reset the driver; the pointer is hidden afterwards and stands
// at the centre (MOUSE_CENTRE_CX, MOUSE_CENTRE_DY) until the mouse moves.
// Called once by the game's start-up.
void mouse_driver_reset();

// Function 1: show the pointer.
void mouse_driver_show();

// Function 2: hide the pointer.
void mouse_driver_hide();

// Function 3: reads the button mask (bit 0 left, bit 1 right, bit 2 middle)
// and the position in driver units. Counts as an input read (headless:
// advances the virtual clock by 1 ms).
void mouse_driver_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx);
