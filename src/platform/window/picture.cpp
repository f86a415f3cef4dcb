/*
 * Compares the machine's picture with the one last taken, marks where they differ and composes the
 * pixels. All of this turns on one shared snapshot, last: the changed and dirty calls only read
 * it, while a take overwrites it before composing. In graphics mode the dirty grid must therefore
 * be asked for before the take, since afterwards the picture would be compared with itself.
 */
#include "platform/window/picture.h"

#include <cstring>

#include "platform/common/glyphs.h"
#include "platform/window/machine.h"

namespace {

constexpr int64_t CURSOR_BLINK_US = 267000;

// What was presented last, for the change check.
struct Presented {
    uint8_t mode = 0xFF;
    uint8_t page[VGA_PAGE_SIZE];
    uint8_t dac[256][3];
    bool pointer = false;
    // Kept in the units the picture is drawn in, cells in text mode and pixels in graphics: a
    // mouse_cx of 639 is stored as 79 or 319.
    int pointer_x = -1, pointer_y = -1;
    uint32_t text_version = 0;
    bool cursor_on = false;
} last;

// One phase lasts CURSOR_BLINK_US, so the cursor is on from 0 to 266999 us, off up to 533999, then
// on again.
bool cursor_phase() { return (sdl_now_us() / CURSOR_BLINK_US) % 2 == 0; }

// A page against the one presented last, eight bytes at a time (the page's
// memcmp takes four); stops at the first difference.
bool page_differs(const uint8_t* a, const uint8_t* b) {
    // The loop below has no tail for leftover bytes; a size that is not a multiple of 8 would make
    // its last step read past the page.
    static_assert(VGA_PAGE_SIZE % sizeof(uint64_t) == 0, "a page is whole words");
    for (int i = 0; i < VGA_PAGE_SIZE; i += 8) {
        uint64_t x, y;
        // Copied rather than read through a cast pointer, because a byte array need not be aligned
        // for uint64_t.
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) return true;
    }
    return false;
}

void remember() {
    last.mode = window_machine.mode;
    std::memcpy(last.page, window_machine.pages[window_machine.shown_page], VGA_PAGE_SIZE);
    std::memcpy(last.dac, window_machine.dac, sizeof last.dac);
    last.pointer = window_machine.pointer_visible;
    const bool text = window_machine.mode == VGA_MODE_TEXT;
    last.pointer_x = text ? window_machine.mouse_cx / 8 : window_machine.mouse_cx / 2;
    last.pointer_y = text ? window_machine.mouse_dy / 8 : window_machine.mouse_dy;
    last.text_version = window_machine.text_version;
    // Sampled once here and reused when composing, so the cursor drawn and the cursor remembered
    // agree even if the phase turns in between.
    last.cursor_on = cursor_phase();
}

}  // namespace

bool sdl_picture_changed() {
    if (last.mode != window_machine.mode) return true;
    // Text mode looks at neither page nor palette; text_version stands for the characters. Pointer
    // moves inside one cell do not count: mouse_cx 16 to 23 are all cell 2.
    if (window_machine.mode == VGA_MODE_TEXT)
        return last.text_version != window_machine.text_version || last.cursor_on != cursor_phase() ||
               last.pointer != window_machine.pointer_visible ||
               (window_machine.pointer_visible &&
                (last.pointer_x != window_machine.mouse_cx / 8 || last.pointer_y != window_machine.mouse_dy / 8));
    if (last.pointer != window_machine.pointer_visible) return true;
    // A hidden pointer may move without causing a present.
    if (window_machine.pointer_visible &&
        (last.pointer_x != window_machine.mouse_cx / 2 || last.pointer_y != window_machine.mouse_dy))
        return true;
    // Compares the bytes, not dac_version, so loading the same colours again is no change. The
    // page comes last as the longest comparison.
    if (std::memcmp(last.dac, window_machine.dac, sizeof last.dac) != 0) return true;
    return page_differs(last.page, window_machine.pages[window_machine.shown_page]);
}

void sdl_picture_dirty(DirtyGrid* grid) {
    const bool text = window_machine.mode == VGA_MODE_TEXT;
    grid->clear(text ? COMPOSE_TEXT_W : VGA_WIDTH, text ? COMPOSE_TEXT_H : VGA_HEIGHT);
    // A new palette can recolour any pixel while the page bytes stay equal, so comparing rows
    // would miss it.
    if (text || last.mode != window_machine.mode || std::memcmp(last.dac, window_machine.dac, sizeof last.dac) != 0) {
        grid->mark_all();
        return;
    }
    const uint8_t* page = window_machine.pages[window_machine.shown_page];
    for (int y = 0; y < VGA_HEIGHT; ++y) grid->mark_row_changes(y, page + y * VGA_WIDTH, last.page + y * VGA_WIDTH);
    const bool moved = last.pointer != window_machine.pointer_visible ||
                       (window_machine.pointer_visible &&
                        (last.pointer_x != window_machine.mouse_cx / 2 || last.pointer_y != window_machine.mouse_dy));
    if (!moved) return;
    // The old place must be composed again to bring back the page under the pointer, the new one
    // to draw it.
    if (last.pointer) grid->mark(last.pointer_x, last.pointer_y, POINTER_W, POINTER_H);
    if (window_machine.pointer_visible)
        grid->mark(window_machine.mouse_cx / 2, window_machine.mouse_dy, POINTER_W, POINTER_H);
}

void sdl_picture_take(PixelLayout layout, uint32_t* out, int* w, int* h) {
    const PictureRect whole{0, 0, VGA_WIDTH, VGA_HEIGHT};
    sdl_picture_take_rects(layout, out, w, h, &whole, 1);
}

void sdl_picture_take_rects(PixelLayout layout, uint32_t* out, int* w, int* h, const PictureRect* rects, int count) {
    // Must come before composing, which reads last.cursor_on.
    remember();
    if (window_machine.mode == VGA_MODE_TEXT) {
        const TextScreenView view{window_machine.console.text,
                                  console_glyph,
                                  window_machine.console.col,
                                  window_machine.console.row,
                                  last.cursor_on,
                                  window_machine.pointer_visible,
                                  window_machine.mouse_cx / 8,
                                  window_machine.mouse_dy / 8};
        compose_text(view, layout, out);
        *w = COMPOSE_TEXT_W;
        *h = COMPOSE_TEXT_H;
        return;
    }
    uint32_t lut[256];
    compose_palette(window_machine.dac, layout, lut);
    for (int i = 0; i < count; ++i)
        compose_graphics_rect(window_machine.pages[window_machine.shown_page], lut, window_machine.pointer_visible,
                              window_machine.mouse_cx / 2, window_machine.mouse_dy, layout, rects[i].x, rects[i].y,
                              rects[i].w, rects[i].h, out);
    *w = VGA_WIDTH;
    *h = VGA_HEIGHT;
}
