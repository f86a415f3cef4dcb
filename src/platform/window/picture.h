// The picture the machine shows, apart from any host: whether it changed
// since it was last presented, and its pixels. Used by the window and by
// the browser page.
#pragma once
#include <cstdint>

#include "platform/common/compose.h"
#include "platform/window/dirty_rects.h"

// True when the picture differs from the one taken last.
bool sdl_picture_changed();

// Marks in grid (cleared first, sized to the picture) where the picture
// differs from the one taken last: page pixels and where the pointer was
// and is; everything after a change of mode or palette, in text mode, and
// before the first take.
void sdl_picture_dirty(DirtyGrid* grid);

// Composes the picture into out (room for COMPOSE_TEXT_W x COMPOSE_TEXT_H
// pixels), stores its size (320x200, or 640x400 for the text screen) and
// remembers it as the one presented.
void sdl_picture_take(PixelLayout layout, uint32_t* out, int* w, int* h);

// As sdl_picture_take, but in graphics mode only the rectangles are
// composed: out must hold the picture taken last, and the rectangles must
// cover what sdl_picture_dirty marked.
void sdl_picture_take_rects(PixelLayout layout, uint32_t* out, int* w, int* h, const PictureRect* rects, int count);
