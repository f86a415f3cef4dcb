// The window: converts the page on display (or the text screen) with the
// current DAC and scales it crisply (sharp_scale.h) into a texture the size
// of the 4:3 letterbox, which the renderer copies 1:1; that keeps the cost
// of a present low even where the renderer has no GPU behind it. Presents
// only when the picture changed.
#include <SDL.h>

#include <cstring>

#include "platform/sdl/machine.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sharp_scale.h"
#include "platform/sdl/view.h"

namespace {

constexpr int TEXT_W = COMPOSE_TEXT_W;
constexpr int TEXT_H = COMPOSE_TEXT_H;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* scaled = nullptr;
int scaled_w = 0, scaled_h = 0;
SDL_Texture* source = nullptr;
int source_w = 0, source_h = 0;
SharpScaler scaler;
bool cursor_shown = true;

uint32_t pixels[TEXT_W * TEXT_H];

// The scaled picture, at the letterbox's size; the renderer only copies it.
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

bool create_window_and_renderer(Uint32 renderer_flags) {
    window = SDL_CreateWindow("Zeltox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer = SDL_CreateRenderer(window, -1, renderer_flags);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
}

// True when the renderer is GL drawn by the CPU (Mesa's llvmpipe, softpipe,
// swrast), as under Xvfb or on a machine without a GPU driver.
bool gl_without_gpu() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const char* name = reinterpret_cast<const char*>(get_string(0x1F01));  // GL_RENDERER
    if (name == nullptr) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft) != nullptr) return true;
    return false;
}

}  // namespace

bool sdl_window_open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // A renderer the user named is taken as it is; otherwise a GL without a
    // GPU behind it gives way to the plain software path, which costs a
    // fraction of its CPU for this picture.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!create_window_and_renderer(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) return false;
    if (!chosen && gl_without_gpu()) {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        renderer = nullptr;
        window = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!create_window_and_renderer(SDL_RENDERER_SOFTWARE)) return false;
    }
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

void sdl_window_close() {
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    if (source != nullptr) SDL_DestroyTexture(source);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    scaled = source = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

int64_t sdl_window_refresh_us() {
    SDL_DisplayMode dm;
    if (window != nullptr && SDL_GetWindowDisplayMode(window, &dm) == 0 && dm.refresh_rate >= 24)
        return 1000000 / dm.refresh_rate;
    return 1000000 / 60;
}

void sdl_window_toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void sdl_window_mouse_at(int wx, int wy) {
    ViewGeometry g{};
    SDL_GetWindowSize(window, &g.win_w, &g.win_h);
    if (SDL_GetRendererOutputSize(renderer, &g.out_w, &g.out_h) != 0) {
        g.out_w = g.win_w;
        g.out_h = g.win_h;
    }
    const DriverPoint p = window_to_driver(g, wx, wy);
    sdl.mouse_cx = p.cx;
    sdl.mouse_dy = p.dy;
    if (p.inside == cursor_shown) {
        cursor_shown = !p.inside;
        SDL_ShowCursor(cursor_shown ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool sdl_window_changed() { return sdl_picture_changed(); }

bool sdl_window_present(bool force) {
    if (renderer == nullptr) return false;
    if (!force && !sdl_picture_changed()) return false;
    int w = 0, h = 0;
    sdl_picture_take(PixelLayout::ARGB, pixels, &w, &h);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const ViewRect r = letterbox_rect(out_w, out_h);
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_Texture* shown = nullptr;
    void* locked = nullptr;
    int pitch = 0;
    if (ensure_scaled(r.w, r.h) && SDL_LockTexture(scaled, nullptr, &locked, &pitch) == 0) {
        scaler.run(pixels, w, h, static_cast<uint32_t*>(locked), r.w, r.h, pitch / static_cast<int>(sizeof(uint32_t)));
        SDL_UnlockTexture(scaled);
        shown = scaled;
    } else if (ensure_source(w, h)) {
        SDL_UpdateTexture(source, nullptr, pixels, w * static_cast<int>(sizeof(uint32_t)));
        shown = source;
    } else {
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, shown, nullptr, &dst);
    SDL_RenderPresent(renderer);
    return true;
}
