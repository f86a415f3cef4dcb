// The window: converts the page on display (or the text screen) with the
// current DAC and scales it crisply (sharp_scale.h) into the 4:3 letterbox.
// By default the scaled picture goes straight into the window surface and
// only the rectangles that changed are composed, scaled and handed to the
// X server; no GL stack is loaded. With the gpu renderer setting the
// picture goes through a streaming texture instead. Presents only when the picture changed.
#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZELTOX_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/png/png.h"
#include "platform/common/file_layers.h"
#include "platform/sdl/inject.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sharp_scale.h"
#include "platform/sdl/stop_signals.h"
#include "platform/sdl/x11_put.h"
#include "platform/settings/player_files.h"
#include "platform/window/machine.h"
#include "platform/window/picture.h"
#include "platform/window/view.h"

namespace {

constexpr int TEXT_W = COMPOSE_TEXT_W;
constexpr int TEXT_H = COMPOSE_TEXT_H;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;  // only with the gpu setting
SDL_Texture* scaled = nullptr;
int scaled_w = 0, scaled_h = 0;
SDL_Texture* source = nullptr;
int source_w = 0, source_h = 0;
SharpScaler scaler;
bool cursor_shown = true;

uint32_t pixels[TEXT_W * TEXT_H];

// The window surface as presented last, so only changed rows go up again.
struct SurfaceState {
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0;  // surface size
    int pic_w = 0, pic_h = 0;
    ViewRect rect{0, 0, 0, 0};
    bool valid = false;
} shown;
std::vector<uint32_t> staging;  // for surfaces that are not 32-bit XRGB

// The window as the player left it, for the config file.
struct Remembered {
    bool fullscreen = false;
    int w = 0, h = 0;
    bool due = false;
    int64_t at_us = 0;
} remembered;
constexpr int64_t REMEMBER_DELAY_US = 1000000;

// The display's refresh period as SDL gave it last.
struct RefreshAsked {
    bool asked = false;
    int64_t at_us = 0;
    int64_t period_us = 0;
} refresh;
constexpr int64_t REFRESH_ASK_US = 1000000;

// Fullscreen made by moving the window over the whole display, where no
// window manager would answer SDL's request (a bare X server, a kiosk):
// SDL would then draw for the display while the window kept its size.
struct OwnFullscreen {
    bool on = false;
    SDL_Rect windowed = {};  // where the window was before
} own_fullscreen;

// ---- the gpu path: a streaming texture the renderer copies ----

bool ensure_scaled(int w, int h) {
    if (scaled != nullptr && scaled_w == w && scaled_h == h) return true;
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    scaled_w = w;
    scaled_h = h;
    return scaled != nullptr;
}

// Without a texture of the letterbox's size (larger than the renderer
// takes): the picture at its own size, scaled by the renderer.
bool ensure_source(int w, int h) {
    if (source != nullptr && source_w == w && source_h == h) return true;
    if (source != nullptr) SDL_DestroyTexture(source);
    source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (source != nullptr) SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    source_w = w;
    source_h = h;
    return source != nullptr;
}

bool present_renderer(int w, int h) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const ViewRect r = letterbox_rect(out_w, out_h, sdl_settings.integer_scale);
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_Texture* used = nullptr;
    void* locked = nullptr;
    int pitch = 0;
    if (ensure_scaled(r.w, r.h) && SDL_LockTexture(scaled, nullptr, &locked, &pitch) == 0) {
        scaler.run(pixels, w, h, static_cast<uint32_t*>(locked), r.w, r.h, pitch / static_cast<int>(sizeof(uint32_t)));
        SDL_UnlockTexture(scaled);
        used = scaled;
    } else if (ensure_source(w, h)) {
        SDL_UpdateTexture(source, nullptr, pixels, w * static_cast<int>(sizeof(uint32_t)));
        used = source;
    } else {
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, used, nullptr, &dst);
    SDL_RenderPresent(renderer);
    return true;
}

// ---- the default path: the window surface, changed rectangles only ----

bool surface_moved(const SDL_Surface* surface, int w, int h, const ViewRect& r) {
    return !shown.valid || surface != shown.surface || surface->w != shown.w || surface->h != shown.h ||
           w != shown.pic_w || h != shown.pic_h || r.x != shown.rect.x || r.y != shown.rect.y || r.w != shown.rect.w ||
           r.h != shown.rect.h;
}

// Black where the letterbox leaves the surface bare; the picture covers
// the rest.
void fill_bars(SDL_Surface* surface, const ViewRect& r) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, surface->w, r.y},
                             {0, r.y + r.h, surface->w, surface->h - r.y - r.h},
                             {0, r.y, r.x, r.h},
                             {r.x + r.w, r.y, surface->w - r.x - r.w, r.h}};
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_FillRect(surface, &b, black);
}

// The picture (complete in pixels) into the window surface: the whole of
// it, or the parts the picture rectangles reach.
bool present_surface(int w, int h, bool whole, const PictureRect* parts, int count) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return false;
    const ViewRect r = letterbox_rect(surface->w, surface->h, sdl_settings.integer_scale);
    whole = whole || surface_moved(surface, w, h, r);
    const PictureRect all{0, 0, w, h};
    if (whole) {
        parts = &all;
        count = 1;
    }
    if (count == 0) return false;

    const uint32_t format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (whole) fill_bars(surface, r);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const int bpp = surface->format->BytesPerPixel;
    if (!direct) staging.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    SDL_Rect rects[MAX_PICTURE_PARTS];
    int rect_count = 0;
    for (int i = 0; i < count && rect_count < MAX_PICTURE_PARTS; ++i) {
        const PictureRect& p = parts[i];
        const int x1 = p.x + p.w - 1, y1 = p.y + p.h - 1;
        SharpScaler::Area a{0, 0, 0, 0};
        if (direct) {
            auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(r.y) * surface->pitch) + r.x;
            a = scaler.run_rect(pixels, w, h, dst, r.w, r.h, surface->pitch / 4, p.x, p.y, x1, y1);
        } else {
            a = scaler.run_rect(pixels, w, h, staging.data(), r.w, r.h, r.w, p.x, p.y, x1, y1);
            if (a.w > 0 && a.h > 0)
                SDL_ConvertPixels(
                    a.w, a.h, SDL_PIXELFORMAT_ARGB8888, staging.data() + static_cast<size_t>(a.y) * r.w + a.x, r.w * 4,
                    format,
                    base + static_cast<size_t>(r.y + a.y) * surface->pitch + static_cast<size_t>(r.x + a.x) * bpp,
                    surface->pitch);
        }
        if (a.w > 0 && a.h > 0) rects[rect_count++] = {r.x + a.x, r.y + a.y, a.w, a.h};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // The changed parts go to the X server without waiting for it; a whole
    // present (rare: the first, a resize) through SDL, which waits.
    int result = 0;
    if (whole)
        result = SDL_UpdateWindowSurface(window);
    else if (!x11_put_rects(surface, rects, rect_count))
        result = SDL_UpdateWindowSurfaceRects(window, rects, rect_count);
    shown.surface = surface;
    shown.w = surface->w;
    shown.h = surface->h;
    shown.pic_w = w;
    shown.pic_h = h;
    shown.rect = r;
    shown.valid = result == 0;
    return true;
}

// ---- opening ----

HostConnection connection_of(SDL_Window* w) {
    HostConnection c;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
        c.fd = ConnectionNumber(info.info.x11.display);
        c.queued = &reinterpret_cast<_XPrivDisplay>(info.info.x11.display)->qlen;
    }
#else
    (void)w;
#endif
    return c;
}

bool is_fallback_driver(const char* name) {
    return name != nullptr && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// Whether a Wayland compositor may be there: named, or at its default socket.
bool wayland_may_answer() {
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
}

// Without a Wayland compositor to talk to, SDL's Wayland driver makes
// libwayland print a line of its own before it gives up; so it is not
// asked for then (X, and the console's KMS/DRM, still are).
void choose_video_driver() {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && !wayland_may_answer())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
}

// One line: what was tried, and what a player can do.
void say_no_display() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string tried;
    if (x != nullptr) tried = std::string("DISPLAY=") + x;
    if (wayland != nullptr) tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    tried = tried.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : tried + " does not answer";
    std::fprintf(stderr,
                 "zeltox: no display to open the window on (%s): set DISPLAY or WAYLAND_DISPLAY to a running "
                 "display, or use zeltox-headless to play without a window\n",
                 tried.c_str());
}

// The forge's icon beside the data set, or where the install put it.
void set_window_icon() {
    const std::string data = file_layers_data_dir();
    const std::string candidates[] = {data + "/icons/zeltox-64.png", data + "/../icons/hicolor/64x64/apps/zeltox.png"};
    for (const std::string& path : candidates) {
        int w = 0, h = 0;
        std::vector<uint8_t> idx, pal;
        if (!png_read_indexed(path.c_str(), &w, &h, &idx, &pal) || w <= 0 || h <= 0 || w > 1024 || h > 1024) continue;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (icon == nullptr) return;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < w; ++x) {
                // Colour 0 is the icon's clear background.
                const uint8_t i = idx[static_cast<size_t>(y) * w + x];
                const uint8_t* c = &pal[i * 3u];
                row[x] = i == 0 ? 0u : 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
            }
        }
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
        return;
    }
}

// The first window size: the remembered one, else scale x 320 x 240, made
// smaller by whole steps until it fits the desktop.
void initial_size(int* w, int* h) {
    int k = sdl_settings.scale;
    *w = sdl_settings.window_w > 0 ? sdl_settings.window_w : 320 * k;
    *h = sdl_settings.window_h > 0 ? sdl_settings.window_h : 240 * k;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 320 || usable.h < 240) return;
    if (sdl_settings.window_w > 0) {
        *w = std::min(*w, usable.w);
        *h = std::min(*h, usable.h);
        return;
    }
    while (k > 1 && (320 * k > usable.w || 240 * k > usable.h)) --k;
    *w = 320 * k;
    *h = 240 * k;
}

void window_state(bool* fullscreen, int* w, int* h) {
    *fullscreen = own_fullscreen.on || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_GetWindowSize(window, w, h);
}

// Whether a window manager that does fullscreen runs (one that names itself
// on the root window, as EWMH managers do); true where that cannot be asked.
bool window_manager_present() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZELTOX_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data != nullptr && count == 1;
    if (data != nullptr) XFree(data);
    return named;
#else
    return true;
#endif
}

void set_fullscreen(bool on) {
    if (!on) {
        if (own_fullscreen.on) {
            own_fullscreen.on = false;
            const SDL_Rect& r = own_fullscreen.windowed;
            SDL_SetWindowSize(window, r.w, r.h);
            SDL_SetWindowPosition(window, r.x, r.y);
        } else {
            SDL_SetWindowFullscreen(window, 0);
        }
        return;
    }
    SDL_Rect display;
    if (window_manager_present() || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect& r = own_fullscreen.windowed;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    own_fullscreen.on = true;
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
}

}  // namespace

HostConnection sdl_connection;

bool sdl_window_open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool gpu = sdl_settings.renderer == RENDERER_GPU;
    // The window surface stays a plain shared-memory image: no renderer
    // (and no GL stack) behind it.
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a session bus to talk to, libdbus would start one through
    // dbus-launch, which costs a tenth of a second at start for nothing.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string bus = runtime != nullptr ? std::string(runtime) + "/bus" : std::string();
        if (bus.empty() || access(bus.c_str(), F_OK) != 0) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
    choose_video_driver();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        say_no_display();
        return false;
    }
    // A driver that shows nothing, unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (is_fallback_driver(driver) && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        say_no_display();
        SDL_Quit();
        return false;
    }
    int w = 0, h = 0;
    initial_size(&w, &h);
    // Made in a window first: whether fullscreen is SDL's or our own can only
    // be asked of a window.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    own_fullscreen = OwnFullscreen{};
    window = SDL_CreateWindow("Zeltox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "zeltox: cannot open the window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window, SETTINGS_MIN_WIDTH, SETTINGS_MIN_HEIGHT);
    if (sdl_settings.fullscreen) set_fullscreen(true);
    set_window_icon();
    if (gpu) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (gpu && renderer == nullptr)
        std::fprintf(stderr, "zeltox: no gpu renderer (%s); drawing in software\n", SDL_GetError());
    SDL_ShowWindow(window);
    if (renderer == nullptr) x11_put_open(window);
    sdl_connection = connection_of(window);
    window_state(&remembered.fullscreen, &remembered.w, &remembered.h);
    // The size to compare with later is the window's own, never the
    // display's: leaving fullscreen is no resize by the player.
    if (sdl_settings.window_w <= 0 || remembered.fullscreen) {
        remembered.w = w;
        remembered.h = h;
    }
    shown.valid = false;
    refresh = RefreshAsked{};
    return true;
}

void sdl_window_close() {
    sdl_window_remember_now();
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    if (source != nullptr) SDL_DestroyTexture(source);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    x11_put_close();
    if (window != nullptr) SDL_DestroyWindow(window);
    scaled = source = nullptr;
    renderer = nullptr;
    window = nullptr;
    shown.valid = false;
    sdl_connection = HostConnection{};
    SDL_Quit();
}

int64_t sdl_window_refresh_us() {
    // Asked of SDL once a second: every pump wants it, and it changes only
    // with the display the window is on.
    const int64_t now = sdl_now_us();
    if (refresh.asked && now - refresh.at_us < REFRESH_ASK_US) return refresh.period_us;
    refresh = RefreshAsked{true, now, 1000000 / 60};
    SDL_DisplayMode dm;
    if (window != nullptr && SDL_GetWindowDisplayMode(window, &dm) == 0 && dm.refresh_rate >= 24)
        refresh.period_us = 1000000 / dm.refresh_rate;
    return refresh.period_us;
}

void sdl_window_toggle_fullscreen() {
    bool full = false;
    int w = 0, h = 0;
    window_state(&full, &w, &h);
    set_fullscreen(!full);
    sdl_window_note_change();
}

bool sdl_window_mouse_at(int wx, int wy) {
    ViewGeometry g{};
    SDL_GetWindowSize(window, &g.win_w, &g.win_h);
    if (renderer != nullptr) {
        if (SDL_GetRendererOutputSize(renderer, &g.out_w, &g.out_h) != 0) SDL_GetWindowSize(window, &g.out_w, &g.out_h);
    } else {
        SDL_GetWindowSizeInPixels(window, &g.out_w, &g.out_h);
    }
    g.whole_multiples = sdl_settings.integer_scale;
    const DriverPoint p = window_to_driver(g, wx, wy);
    window_machine.mouse_cx = p.cx;
    window_machine.mouse_dy = p.dy;
    if (p.inside == cursor_shown) {
        cursor_shown = !p.inside;
        SDL_ShowCursor(cursor_shown ? SDL_ENABLE : SDL_DISABLE);
    }
    return p.inside;
}

bool sdl_window_changed() { return sdl_picture_changed(); }

bool sdl_window_present(bool force) {
    if (window == nullptr) return false;
    // The text screen is marked whole whenever it is looked at, and the
    // renderer takes the whole picture, so they ask whether anything
    // changed first; otherwise the change map says it, without a second
    // pass over the page.
    const bool whole_only = vga_mode() == VGA_MODE_TEXT || renderer != nullptr;
    if (!force && whole_only && !sdl_picture_changed()) return false;
    // What changed, found before the picture is taken; only that is
    // composed into pixels, which holds the picture presented last.
    static DirtyGrid dirty;
    sdl_picture_dirty(&dirty);
    if (force || renderer != nullptr) dirty.mark_all();
    PictureRect parts[MAX_PICTURE_PARTS];
    const int count = dirty_rects(dirty, parts, MAX_PICTURE_PARTS);
    if (count == 0) return false;
    int w = 0, h = 0;
    sdl_picture_take_rects(PixelLayout::ARGB, pixels, &w, &h, parts, count);
    if (renderer != nullptr) return present_renderer(w, h);
    const bool presented = present_surface(w, h, force, parts, count);
    // A present that did not reach the window leaves it behind the picture.
    if (!presented) shown.valid = false;
    return presented;
}

namespace {

// Set while a window change waits for its write-back; read by the handler.
volatile std::sig_atomic_t write_back_waiting = 0;
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int sig) {
    if (write_back_waiting == 0 || stop_signal != 0) _exit(128 + sig);
    stop_signal = sig;
}

// The window's fullscreen state and size into the config file, where they
// changed since the last write.
void write_back() {
    bool full = false;
    int w = 0, h = 0;
    window_state(&full, &w, &h);
    std::vector<std::pair<std::string, std::string>> keys;
    if (full != remembered.fullscreen) keys.push_back({"fullscreen", full ? "yes" : "no"});
    if (!full && (w != remembered.w || h != remembered.h) && w >= SETTINGS_MIN_WIDTH && h >= SETTINGS_MIN_HEIGHT)
        keys.push_back({"window-size", std::to_string(w) + "x" + std::to_string(h)});
    if (keys.empty()) return;
    remembered.fullscreen = full;
    if (!full) {
        remembered.w = w;
        remembered.h = h;
    }
    sdl_settings_save(keys);
}

}  // namespace

void sdl_stop_signals_install() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void sdl_stop_signal_check() {
    if (stop_signal == 0) return;
    sdl_window_remember_now();
    _exit(128 + stop_signal);
}

void sdl_window_note_change() {
    remembered.due = true;
    remembered.at_us = sdl_now_us() + REMEMBER_DELAY_US;
    write_back_waiting = 1;
}

void sdl_window_remember_if_due() {
    if (remembered.due && sdl_now_us() >= remembered.at_us) sdl_window_remember_now();
}

void sdl_window_remember_now() {
    if (!remembered.due || window == nullptr) return;
    remembered.due = false;
    write_back();
    write_back_waiting = 0;  // only now: a signal meanwhile waits for the file
}

void sdl_inject_window_size(int w, int h) {
    if (window == nullptr) return;
    SDL_SetWindowSize(window, w, h);
    sdl_pump();
}

std::vector<uint32_t> sdl_window_pixels() {
    std::vector<uint32_t> out;
    SDL_Surface* surface = renderer == nullptr && window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || SDL_MUSTLOCK(surface)) return out;
    out.resize(static_cast<size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            const uint8_t* p =
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
            Uint32 v = 0;
            std::memcpy(&v, p, surface->format->BytesPerPixel);
            SDL_GetRGB(v, surface->format, &r, &g, &b);
            out[static_cast<size_t>(y) * surface->w + x] = static_cast<uint32_t>(r) << 16 | g << 8 | b;
        }
    return out;
}

std::vector<uint32_t> sdl_window_server_pixels() {
    SDL_Surface* surface = renderer == nullptr && window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || !x11_put_ready(surface)) return {};
    return x11_put_read_back(surface->w, surface->h);
}
