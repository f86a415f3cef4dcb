// The picture the machine shows, apart from any host: whether it changed
// since it was last presented, and its pixels. Used by the window and by
// the browser page.
#pragma once
#include <cstdint>

#include "platform/common/compose.h"

// True when the picture differs from the one taken last.
bool sdl_picture_changed();

// One flag per picture row (room for COMPOSE_TEXT_H): set where the picture
// differs from the one taken last, page rows and the rows the pointer left
// or entered; every row after a change of mode or palette, in text mode,
// and before the first take.
void sdl_picture_dirty_rows(uint8_t* dirty);

// Composes the picture into out (room for COMPOSE_TEXT_W x COMPOSE_TEXT_H
// pixels), stores its size (320x200, or 640x400 for the text screen) and
// remembers it as the one presented.
void sdl_picture_take(PixelLayout layout, uint32_t* out, int* w, int* h);
