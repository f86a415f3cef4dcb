// The page's picture: the composed page goes into the canvas with
// putImageData, only the rectangle that changed since the last present (the
// browser redraws no more of the screen than that); CSS scales the canvas
// crisply into the largest 4:3 rectangle of the window.
#include <emscripten.h>

#include <cmath>
#include <cstring>

#include "platform/sdl/machine.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/view.h"
#include "platform/web/web.h"

namespace {

uint32_t composed[COMPOSE_TEXT_W * COMPOSE_TEXT_H];
uint32_t shown[COMPOSE_TEXT_W * COMPOSE_TEXT_H];  // what the canvas holds
int shown_w = 0, shown_h = 0;
ViewGeometry geometry{1, 1, 1, 1};
uint32_t presents = 0;

// The rectangle x0, y0, cols x rows of the w x h picture at px into the
// canvas; a new size resizes the canvas first.
EM_JS(void, put_rect, (const uint32_t* px, int w, int h, int x0, int y0, int cols, int rows), {
    var canvas = Module.canvas;
    if (canvas.width != w || canvas.height != h) {
        canvas.width = w;
        canvas.height = h;
    }
    var ctx = canvas.getContext('2d', {alpha : false});
    var img = Module.zeltoxImage;
    if (!img || img.width != w || img.height != h || img.data.buffer != HEAPU8.buffer || Module.zeltoxImagePtr != px) {
        img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, px, w * h * 4), w, h);
        Module.zeltoxImage = img;
        Module.zeltoxImagePtr = px;
    }
    ctx.putImageData(img, 0, 0, x0, y0, cols, rows);
});

EM_JS(void, window_size, (double* w, double* h, double* ratio), {
    HEAPF64[w >> 3] = window.innerWidth;
    HEAPF64[h >> 3] = window.innerHeight;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
});

EM_JS(void, place_canvas, (double x, double y, double w, double h), {
    var s = Module.canvas.style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
});

}  // namespace

void web_window_layout() {
    double w = 0, h = 0, ratio = 1;
    window_size(&w, &h, &ratio);
    if (!(ratio > 0)) ratio = 1;
    geometry.win_w = static_cast<int>(w);
    geometry.win_h = static_cast<int>(h);
    geometry.out_w = static_cast<int>(std::lround(w * ratio));
    geometry.out_h = static_cast<int>(std::lround(h * ratio));
    // In device pixels, so the picture's edges fall on whole screen pixels.
    const ViewRect r = letterbox_rect(geometry.out_w, geometry.out_h);
    place_canvas(r.x / ratio, r.y / ratio, r.w / ratio, r.h / ratio);
}

void web_window_mouse_at(double client_x, double client_y) {
    const DriverPoint p = window_to_driver(geometry, client_x, client_y);
    sdl.mouse_cx = p.cx;
    sdl.mouse_dy = p.dy;
}

bool sdl_window_changed() { return sdl_picture_changed(); }

bool sdl_window_present(bool force) {
    if (!force && !sdl_picture_changed()) return false;
    int w = 0, h = 0;
    sdl_picture_take(PixelLayout::RGBA_BYTES, composed, &w, &h);
    int first = 0, last = h - 1, left = 0, right = w - 1;
    if (!force && w == shown_w && h == shown_h) {
        const size_t row_bytes = static_cast<size_t>(w) * sizeof(uint32_t);
        while (first < h && std::memcmp(composed + first * w, shown + first * w, row_bytes) == 0) ++first;
        if (first == h) return false;
        while (last > first && std::memcmp(composed + last * w, shown + last * w, row_bytes) == 0) --last;
        const auto column_same = [&](int x) {
            for (int y = first; y <= last; ++y)
                if (composed[y * w + x] != shown[y * w + x]) return false;
            return true;
        };
        while (column_same(left)) ++left;  // some pixel of row `first` differs
        while (column_same(right)) --right;
    }
    const int cols = right - left + 1;
    for (int y = first; y <= last; ++y)
        std::memcpy(shown + y * w + left, composed + y * w + left, static_cast<size_t>(cols) * sizeof(uint32_t));
    shown_w = w;
    shown_h = h;
    put_rect(shown, w, h, left, first, cols, last - first + 1);
    ++presents;
    return true;
}

// For the page's tests: how many presents reached the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t zeltox_presents() { return presents; }
