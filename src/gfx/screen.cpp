// Picture buffers, the display memory with its two pages, raw pictures and
// the palette, whole-picture and rectangle copies, page flipping.
#include "gfx/screen.h"

#include <cstring>

#include "platform/display.h"
#include "platform/dos.h"

ScreenBuffer screen_buffers[4];
uint8_t palette[PALETTE_SIZE];
uint8_t display_page;

namespace {

// Off-screen buffer 1..4, or nullptr for every other number.
uint8_t* offscreen_pixels(BufferId id) {
    if (id >= 1 && id <= 4) return screen_buffers[id - 1].pixels;
    return nullptr;
}

bool inside(int32_t offset) { return offset >= 0 && offset < SCREEN_SIZE; }

// Rectangle copy on linear offsets: rows continue past the right edge into
// the next row, and pixels whose source or target offset leaves the buffer
// are skipped. Byte by byte in row order, so an overlapping copy within one
// buffer repeats bytes it has already overwritten.
void copy_rect(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target, int16_t tx,
               int16_t ty, bool transparent) {
    const uint8_t* src = buffer_pixels(source);
    uint8_t* dst = buffer_pixels(target);
    for (int32_t r = 0; r < height; ++r) {
        const int32_t src_row = (sy + r) * SCREEN_WIDTH + sx;
        const int32_t dst_row = (ty + r) * SCREEN_WIDTH + tx;
        for (int32_t c = 0; c < width; ++c) {
            const int32_t so = src_row + c;
            const int32_t to = dst_row + c;
            if (!inside(so) || !inside(to)) continue;
            const uint8_t p = src[so];
            if (transparent && p == 0) continue;
            dst[to] = p;
        }
    }
}

}  // namespace

void bind_display_memory() { display_page = 0; }

uint8_t* buffer_pixels(BufferId id) {
    if (uint8_t* p = offscreen_pixels(id)) return p;
    return vga_page(vga_draw_page());
}

void set_video_mode(uint8_t mode) { vga_set_mode(mode); }

void load_palette(const char* name) {
    const int handle = dos_open_read(name);
    if (handle < 0) return;
    dos_read(handle, palette, PALETTE_SIZE);
    dos_close(handle);
}

// 255 registers from 0: the last entry of the palette never reaches the
// adapter, so register 255 keeps the colour the mode set gave it.
void set_palette() { vga_set_dac(0, 255, palette); }

void load_picture(BufferId buffer, const char* name) {
    const int handle = dos_open_read(name);
    if (handle < 0) return;
    int32_t length = dos_file_length(handle);
    if (uint8_t* dst = offscreen_pixels(buffer)) {
        if (length > SCREEN_SIZE) length = SCREEN_SIZE;
        if (length > 0) dos_read(handle, dst, length);
    }
    dos_close(handle);
}

void copy_to_screen(BufferId buffer) {
    const uint8_t* src = offscreen_pixels(buffer);
    if (!src) return;
    // An off-screen buffer and display memory never overlap; the title
    // copies a whole picture every few milliseconds.
    std::memcpy(buffer_pixels(0), src, SCREEN_SIZE);
}

void copy_from_screen(BufferId buffer) {
    uint8_t* dst = offscreen_pixels(buffer);
    if (!dst) return;
    std::memcpy(dst, buffer_pixels(0), SCREEN_SIZE);
}

void fill_buffer(uint8_t colour, BufferId buffer) {
    uint8_t* dst = buffer_pixels(buffer);
    for (int i = 0; i < SCREEN_SIZE; ++i) dst[i] = colour;
}

void fill_rect(uint8_t colour, int16_t width, int16_t height, int16_t x, int16_t y) {
    uint8_t* dst = buffer_pixels(0);
    for (int32_t r = 0; r < height; ++r) {
        const int32_t row = (y + r) * SCREEN_WIDTH + x;
        for (int32_t c = 0; c < width; ++c) {
            if (inside(row + c)) dst[row + c] = colour;
        }
    }
}

void blit(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target, int16_t tx,
          int16_t ty) {
    copy_rect(source, sx, sy, width, height, target, tx, ty, false);
}

void blit_transparent(BufferId source, int16_t sx, int16_t sy, int16_t width, int16_t height, BufferId target,
                      int16_t tx, int16_t ty) {
    copy_rect(source, sx, sy, width, height, target, tx, ty, true);
}

void begin_frame() { vga_set_draw_page(display_page); }

void show_frame() {
    vga_set_shown_page(display_page);
    display_page = display_page == 0 ? 1 : 0;
}
