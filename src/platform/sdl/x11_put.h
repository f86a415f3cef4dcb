// The window surface's changed rectangles sent to the X server by the game
// itself. SDL's own update waits for the server after every present (a
// round trip, and a sleep and a wake of the game 60 times a second on the
// animated title); XPutImage copies the pixels into the request, so the
// surface may be drawn again at once and nothing waits. Only where the
// window is an X11 window whose visual takes the surface's 32-bit XRGB
// pixels as they are; elsewhere SDL's update stays.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// Prepares for the window; false where the window cannot be fed this way.
bool x11_put_open(SDL_Window* window);
void x11_put_close();

// Whether x11_put_rects may be used for the window surface.
bool x11_put_ready(const SDL_Surface* surface);

// Sends the rectangles of the surface (inside it) to the window and flushes
// the connection; false when nothing could be sent.
bool x11_put_rects(const SDL_Surface* surface, const SDL_Rect* rects, int count);

// The window's w x h pixels as the server holds them, as 0xRRGGBB words row
// by row, for tests; empty when not open.
std::vector<uint32_t> x11_put_read_back(int w, int h);
