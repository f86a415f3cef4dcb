// Signed distances and lighting for the tile pictures. Coordinates are in
// pixels of a 31x24 cell, y downwards; pixel (i, j) covers i..i+1, j..j+1.
// A signed distance is negative inside a shape.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

struct TilePoint {
    float x, y;
};

inline float length2(float x, float y) { return std::sqrt(x * x + y * y); }

inline float sd_circle(float x, float y, float cx, float cy, float r) { return length2(x - cx, y - cy) - r; }

// Axis-aligned ellipse (close to a true distance near the rim).
inline float sd_ellipse(float x, float y, float cx, float cy, float a, float b) {
    const float px = (x - cx) / a, py = (y - cy) / b;
    const float k0 = length2(px, py);
    const float k1 = length2(px / a, py / b);
    if (k1 < 1e-6f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

// Exact distance to a simple polygon given by its corners in order.
inline float sd_polygon(float x, float y, const TilePoint* v, int n) {
    float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = x - v[i].x, wy = y - v[i].y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

inline float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return length2(px - ex * t, py - ey * t) - r;
}

inline float sd_union_smooth(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}

// What a shape says about one point of its picture.
struct TileSurface {
    float light = 0.6f;  // 0 dark .. 1 bright
    float glint = 0.0f;  // specular highlight 0..1
    int8_t hue = -1;     // -1: the member's own colour
    int8_t shade = -1;   // -1: from light and glint; else a fixed shade
};

// Light from the top left, a little in front of the picture.
constexpr float LIGHT_X = -0.56f, LIGHT_Y = -0.62f, LIGHT_Z = 0.55f;

// Lambert light and Blinn glint for a surface normal (need not be unit).
inline TileSurface lit_normal(float nx, float ny, float nz, float glint_power = 24.0f) {
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len;
    ny /= len;
    nz /= len;
    const float llen = std::sqrt(LIGHT_X * LIGHT_X + LIGHT_Y * LIGHT_Y + LIGHT_Z * LIGHT_Z);
    const float lx = LIGHT_X / llen, ly = LIGHT_Y / llen, lz = LIGHT_Z / llen;
    const float diffuse = nx * lx + ny * ly + nz * lz;
    float hx = lx, hy = ly, hz = lz + 1.0f;
    const float hlen = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hlen;
    hy /= hlen;
    hz /= hlen;
    const float sheen = std::max(0.0f, nx * hx + ny * hy + nz * hz);
    TileSurface s;
    s.light = std::clamp(0.10f + 0.90f * (diffuse + 0.35f) / 1.35f, 0.0f, 1.0f);
    s.glint = std::pow(sheen, glint_power);
    return s;
}

// A rounded bevel over a signed distance field: the rim curves down to the
// outline over `radius` pixels, the inside beyond it is flat.
template <typename Field>
inline TileSurface lit_bevel(Field sdf, float x, float y, float radius) {
    const float e = 0.25f;
    const float d = -sdf(x, y);
    const float gx = (sdf(x + e, y) - sdf(x - e, y)) / (2 * e);
    const float gy = (sdf(x, y + e) - sdf(x, y - e)) / (2 * e);
    const float u = std::clamp(d / radius, 0.0f, 1.0f);
    // Slope of a quarter-circle profile, steep at the rim, 0 at the top.
    const float w = 1.0f - u;
    const float slope = w / std::sqrt(std::max(1e-3f, 1.0f - w * w));
    const float s = std::min(slope, 4.0f);
    return lit_normal(gx * s, gy * s, 1.0f);
}

// A ball centred at (cx, cy).
inline TileSurface lit_sphere(float x, float y, float cx, float cy, float r) {
    const float nx = (x - cx) / r, ny = (y - cy) / r;
    const float nz = std::sqrt(std::max(0.02f, 1.0f - nx * nx - ny * ny));
    return lit_normal(nx, ny, nz, 30.0f);
}
