// Window events made by a program instead of the host, queued for the next
// pump, and the window's pixels read back: for tests that drive the window
// backend under SDL's dummy video driver, or under an X server. No SDL
// types.
#pragma once
#include <cstdint>
#include <vector>

// Pointer motion to window point (wx, wy).
void sdl_inject_motion(int wx, int wy);

// The left button going down or up at window point (wx, wy).
void sdl_inject_button(int wx, int wy, bool down);

// A key pressed and released, by host scan code (keymap.h), then pumped.
void sdl_inject_key(int host_scancode);

// The window resized to w x h points, as a player dragging its border
// does, then pumped.
void sdl_inject_window_size(int w, int h);

// The window surface as presented, as 0xRRGGBB words row by row; empty
// when the window draws through a renderer or has no surface.
std::vector<uint32_t> sdl_window_pixels();

// The window as the X server shows it, in the same layout; empty when the
// window is no X11 window whose changed parts the game sends itself.
std::vector<uint32_t> sdl_window_server_pixels();
