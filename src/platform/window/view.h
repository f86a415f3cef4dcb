// The window-to-screen transform: where the 4:3 picture sits in the
// renderer's output and which driver position a window point stands for.
// No SDL types, so the arithmetic can be tested on its own.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

struct ViewRect {
    int x, y, w, h;
};

// The largest 4:3 rectangle centred in an output of out_w x out_h pixels;
// the rest are black bars. With whole_multiples, the largest multiple of
// 320 x 240 that fits (the plain rectangle when not even 1x fits).
inline ViewRect letterbox_rect(int out_w, int out_h, bool whole_multiples = false) {
    out_w = std::max(out_w, 1);
    out_h = std::max(out_h, 1);
    const int k = std::min(out_w / 320, out_h / 240);
    if (whole_multiples && k >= 1) return ViewRect{(out_w - 320 * k) / 2, (out_h - 240 * k) / 2, 320 * k, 240 * k};
    ViewRect r{0, 0, out_w, out_h};
    if (static_cast<long long>(out_w) * 3 > static_cast<long long>(out_h) * 4)
        r.w = std::max(1, static_cast<int>(static_cast<long long>(out_h) * 4 / 3));
    else
        r.h = std::max(1, static_cast<int>(static_cast<long long>(out_w) * 3 / 4));
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

// Window size in points (what mouse events use) and the renderer's output
// size in pixels; they differ on high-DPI displays.
struct ViewGeometry {
    int win_w, win_h;
    int out_w, out_h;
    bool whole_multiples = false;  // the integer-scale setting
};

struct DriverPoint {
    int cx;       // 0..639
    int dy;       // 0..199
    bool inside;  // the point lies on the picture, not on a bar
};

// Which buttons the game's mouse holds, from what the host says is held and
// whether the pointer is on the picture: a button that goes down over a bar
// is no press of the game's mouse (nor is its later release), and a button
// the game holds is released wherever it comes up, so none ever sticks.
struct PressGate {
    uint16_t host = 0;  // held on the host
    uint16_t game = 0;  // held for the game

    uint16_t update(uint16_t host_mask, bool inside) {
        const uint16_t went_down = static_cast<uint16_t>(host_mask & ~host);
        game = static_cast<uint16_t>((game & host_mask) | (inside ? went_down : 0));
        host = host_mask;
        return game;
    }
};

// Driver units: 640 across and 200 down the picture, clamped at the edges
// so a pointer on a bar sits on the nearest picture edge.
inline DriverPoint window_to_driver(const ViewGeometry& g, double wx, double wy) {
    const double sx = g.win_w > 0 ? static_cast<double>(g.out_w) / g.win_w : 1.0;
    const double sy = g.win_h > 0 ? static_cast<double>(g.out_h) / g.win_h : 1.0;
    const double px = wx * sx;
    const double py = wy * sy;
    const ViewRect r = letterbox_rect(g.out_w, g.out_h, g.whole_multiples);
    const double fx = (px - r.x) * 640.0 / r.w;
    const double fy = (py - r.y) * 200.0 / r.h;
    DriverPoint p;
    p.inside = fx >= 0 && fx < 640 && fy >= 0 && fy < 200;
    p.cx = std::clamp(static_cast<int>(std::floor(fx)), 0, 639);
    p.dy = std::clamp(static_cast<int>(std::floor(fy)), 0, 199);
    return p;
}
