/*
 * Copies rectangles of a 32-bit SDL surface straight into a window through Xlib. x11_put_open
 * checks the window's visual and fills put; x11_put_rects then wraps the surface in an XImage and
 * sends from it, and x11_put_read_back fetches the window's pixels. A null put.gc means closed,
 * and the sending and reading functions test for it before they touch the display. In a build
 * without X11 the stubs at the end report failure, so callers need no #if of their own.
 */
#include "platform/sdl/x11_put.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZELTOX_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace {

struct X11Put {
    // Borrowed from SDL with the window, so it is not closed here; only the GC is owned.
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int depth = 0;
    Visual* visual = nullptr;
} put;

// The visual takes 0x00RRGGBB words in 32-bit pixels, as SDL's surface
// holds them (Xvfb's default visual is a DirectColor one).
bool takes_xrgb(Display* display, const XWindowAttributes& a) {
    const Visual* v = a.visual;
    if (v == nullptr || (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 || v->green_mask != 0x00FF00 ||
        v->blue_mask != 0x0000FF || (a.depth != 24 && a.depth != 32))
        return false;
    // Depth alone does not settle the pixel size: a server may pack depth 24 into 24 bits, so the
    // format listed for this depth must show 32-bit pixels and padding.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool ok = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == a.depth) ok = formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    if (formats != nullptr) XFree(formats);
    return ok;
}

}  // namespace

bool x11_put_open(SDL_Window* window) {
    // Frees the GC of an earlier open first; from here a failing return leaves put empty.
    x11_put_close();
    SDL_SysWMinfo info;
    // SDL reads the version in info before it fills the rest, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    Display* display = info.info.x11.display;
    XWindowAttributes a;
    if (XGetWindowAttributes(display, info.info.x11.window, &a) == 0 || !takes_xrgb(display, a)) return false;
    put.gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    if (put.gc == nullptr) return false;
    put.display = display;
    put.window = info.info.x11.window;
    put.depth = a.depth;
    put.visual = a.visual;
    return true;
}

// Does nothing to the server when nothing is open, and the reset makes a second call harmless.
void x11_put_close() {
    if (put.gc != nullptr) XFreeGC(put.display, put.gc);
    put = X11Put{};
}

bool x11_put_ready(const SDL_Surface* surface) {
    if (put.gc == nullptr || surface == nullptr || surface->pixels == nullptr) return false;
    const uint32_t f = surface->format->format;
    // The two formats differ only in the top byte, which the visual's colour masks leave out.
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

bool x11_put_rects(const SDL_Surface* surface, const SDL_Rect* rects, int count) {
    if (!x11_put_ready(surface)) return false;
    // An image over the whole surface, in the host's byte order, which
    // Xlib turns into the server's where they differ.
    const uint32_t one = 1;
    const int order = *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
    // The image lives on the stack and borrows the surface's pixels, so it must not go to
    // XDestroyImage, which would free them.
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = order;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = order;
    image.bitmap_pad = 32;
    // XPutImage in ZPixmap format needs the image's depth to equal the window's.
    image.depth = put.depth;
    // The pitch, not w * 4, since rows may be padded.
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = put.visual->red_mask;
    image.green_mask = put.visual->green_mask;
    image.blue_mask = put.visual->blue_mask;
    // Fills in the image's function pointers from the fields above, so it comes after them.
    if (XInitImage(&image) == 0) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        // An empty rectangle, or one that reaches outside the surface, is skipped whole rather
        // than clipped.
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > surface->w || r.y + r.h > surface->h) continue;
        XPutImage(put.display, put.window, put.gc, &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
    }
    XFlush(put.display);
    return true;
}

std::vector<uint32_t> x11_put_read_back(int w, int h) {
    std::vector<uint32_t> out;
    if (put.gc == nullptr || w <= 0 || h <= 0) return out;
    XImage* image = XGetImage(put.display, put.window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return out;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The mask drops the top byte, so 0xFF123456 reads back as 0x123456.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return out;
}

#else

bool x11_put_open(SDL_Window*) { return false; }
void x11_put_close() {}
bool x11_put_ready(const SDL_Surface*) { return false; }
bool x11_put_rects(const SDL_Surface*, const SDL_Rect*, int) { return false; }
std::vector<uint32_t> x11_put_read_back(int, int) { return {}; }

#endif
