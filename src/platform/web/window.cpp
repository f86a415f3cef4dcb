// The page's picture: the parts of the page that changed since the last
// present are composed, as in the window, and go into the canvas with one
// putImageData of the rectangle round them (the browser redraws no more of
// the screen than that); CSS scales the canvas crisply into the largest 4:3
// rectangle of the window.
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/web/web.h"
#include "platform/window/machine.h"
#include "platform/window/picture.h"
#include "platform/window/view.h"

namespace {

uint32_t composed[COMPOSE_TEXT_W * COMPOSE_TEXT_H];  // what the canvas holds
ViewGeometry geometry{1, 1, 1, 1};
uint32_t presents = 0;
bool pictured = false;  // a present that was not all black has been made

// For the benchmark: the moment of the first picture that is not black
// (until then every present was). Looks only at the rectangle presented,
// and stops at its first coloured pixel.
void note_first_picture(int w, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((composed[y * w + x] & 0x00FFFFFFu) != 0) {
                pictured = true;
                EM_ASM({ Module.zeltoxFirstPictureMs = performance.now(); });
                return;
            }
}

// The rectangle x0, y0, cols x rows of the w x h picture at px into the
// canvas; a new size resizes the canvas first. The context and the image
// over the picture are kept between presents (asked for anew at each, they
// cost about half as much as the putImageData itself).
EM_JS(void, put_rect, (const uint32_t* px, int w, int h, int x0, int y0, int cols, int rows), {
    var put = Module.zeltoxPut;
    if (!put || put.w != w || put.h != h || put.px != px || put.image.data.buffer != HEAPU8.buffer) {
        var canvas = Module.canvas;
        if (canvas.width != w || canvas.height != h) {
            canvas.width = w;
            canvas.height = h;
        }
        put = Module.zeltoxPut = {
            w : w,
            h : h,
            px : px,
            context : canvas.getContext('2d', {alpha : false}),
            image : new ImageData(new Uint8ClampedArray(HEAPU8.buffer, px, w * h * 4), w, h)
        };
    }
    put.context.putImageData(put.image, 0, 0, x0, y0, cols, rows);
});

EM_JS(void, window_size, (double* w, double* h, double* ratio), {
    HEAPF64[w >> 3] = window.innerWidth;
    HEAPF64[h >> 3] = window.innerHeight;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
});

// The page's CSS puts the canvas at the same place from the first paint;
// this snaps it to whole device pixels. By a translation: Chromium draws a canvas whose top lies on a half CSS
// pixel one device pixel lower than that (at a ratio of 2); translated, it
// lands on the device pixel it was given.
EM_JS(void, place_canvas, (double x, double y, double w, double h), {
    var s = Module.canvas.style;
    s.transform = 'translate(' + x + 'px, ' + y + 'px)';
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

bool web_window_mouse_at(double client_x, double client_y) {
    const DriverPoint p = window_to_driver(geometry, client_x, client_y);
    window_machine.mouse_cx = p.cx;
    window_machine.mouse_dy = p.dy;
    return p.inside;
}

bool sdl_window_changed() { return sdl_picture_changed(); }

bool sdl_window_present(bool force) {
    if (!force && !sdl_picture_changed()) return false;
    // What changed, found before the picture is taken; only that is
    // composed into `composed`, which holds the picture presented last.
    static DirtyGrid dirty;
    sdl_picture_dirty(&dirty);
    if (force) dirty.mark_all();
    PictureRect parts[MAX_PICTURE_PARTS];
    const int count = dirty_rects(dirty, parts, MAX_PICTURE_PARTS);
    int w = 0, h = 0;
    sdl_picture_take_rects(PixelLayout::RGBA_BYTES, composed, &w, &h, parts, count);
    if (count == 0) return false;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, parts[i].x);
        y0 = std::min(y0, parts[i].y);
        x1 = std::max(x1, parts[i].x + parts[i].w);
        y1 = std::max(y1, parts[i].y + parts[i].h);
    }
    put_rect(composed, w, h, x0, y0, x1 - x0, y1 - y0);
    ++presents;
    if (!pictured) note_first_picture(w, x0, y0, x1, y1);
    return true;
}

// For the page's tests: how many presents reached the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t zeltox_presents() { return presents; }
