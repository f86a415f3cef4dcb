// Tile shapes: heart, gem, star, planet, flower, shield.
#include <array>
#include <cmath>

#include "tiles_shapes.h"

namespace {

constexpr float PI = 3.14159265f;

// ---- heart: two lobes and a point, a soft cushion ----
float sd_heart(float x, float y) {
    static const TilePoint point[] = {{2.7f, 9.8f}, {15.5f, 6.0f}, {28.3f, 9.8f}, {15.5f, 22.6f}};
    const float lobes = std::min(sd_circle(x, y, 9.4f, 8.3f, 6.8f), sd_circle(x, y, 21.6f, 8.3f, 6.8f));
    return sd_union_smooth(lobes, sd_polygon(x, y, point, 4), 1.0f);
}

int heart_part(float x, float y) { return sd_heart(x, y) < 0 ? 1 : 0; }

TileSurface heart_surface(int, float x, float y, int) { return lit_bevel(sd_heart, x, y, 6.5f); }

// ---- gem: an emerald cut seen from the front, eight facets round a table ----
const TilePoint GEM_OUTER[8] = {{8.0f, 1.3f},   {23.0f, 1.3f}, {28.7f, 7.0f}, {28.7f, 17.0f},
                                {23.0f, 22.7f}, {8.0f, 22.7f}, {2.3f, 17.0f}, {2.3f, 7.0f}};
const TilePoint GEM_TABLE[8] = {{11.0f, 6.2f},  {20.0f, 6.2f},  {23.2f, 9.4f}, {23.2f, 14.6f},
                                {20.0f, 17.8f}, {11.0f, 17.8f}, {7.8f, 14.6f}, {7.8f, 9.4f}};

int gem_part(float x, float y) {
    if (sd_polygon(x, y, GEM_OUTER, 8) >= 0) return 0;
    if (sd_polygon(x, y, GEM_TABLE, 8) < 0) return 9;
    for (int i = 0; i < 8; ++i) {
        const int j = (i + 1) % 8;
        const TilePoint facet[4] = {GEM_OUTER[i], GEM_OUTER[j], GEM_TABLE[j], GEM_TABLE[i]};
        if (sd_polygon(x, y, facet, 4) < 0) return 1 + i;
    }
    return 1;
}

TileSurface gem_surface(int part, float x, float y, int) {
    if (part == 9) {
        // The table catches a soft sheen across its top-left corner.
        TileSurface s = lit_normal(0.0f, 0.0f, 1.0f);
        s.light += 0.10f * ((15.5f - x) / 8.0f + (12.0f - y) / 6.0f) * 0.5f;
        // Its rim is cut: bright on the top and left, dark on the bottom and right.
        if (sd_polygon(x, y, GEM_TABLE, 8) > -0.9f)
            s.light += (x + y < 27.5f && !(x > 20.0f && y > 9.0f) && !(y > 15.0f && x > 11.0f)) ? 0.22f : -0.22f;
        return s;
    }
    const int i = part - 1, j = (i + 1) % 8;
    // Facet normal: tilted outwards across its outer edge.
    const float ex = GEM_OUTER[j].x - GEM_OUTER[i].x, ey = GEM_OUTER[j].y - GEM_OUTER[i].y;
    const float len = length2(ex, ey);
    TileSurface s = lit_normal(ey / len * 1.1f, -ex / len * 1.1f, 1.0f, 12.0f);
    // A sparkle on the lit corner.
    const float dx = std::fabs(x - 6.5f), dy = std::fabs(y - 6.5f);
    if ((dx < 0.6f && dy < 1.6f) || (dy < 0.6f && dx < 1.6f)) s.shade = 15;
    return s;
}

// ---- star: five points, each arm ridged into two facets ----
constexpr float STAR_CX = 15.5f, STAR_CY = 13.0f, STAR_R = 11.1f, STAR_INNER = 0.50f;

TilePoint star_corner(int k) {
    const float r = (k % 2 == 0) ? STAR_R : STAR_R * STAR_INNER;
    const float a = -PI / 2 + static_cast<float>(k) * PI / 5;
    return {STAR_CX + r * std::cos(a), STAR_CY + r * std::sin(a)};
}

float sd_star(float x, float y) {
    static const std::array<TilePoint, 10> corner = [] {
        std::array<TilePoint, 10> c{};
        for (int k = 0; k < 10; ++k) c[k] = star_corner(k);
        return c;
    }();
    return sd_polygon(x, y, corner.data(), 10) - 0.7f;
}

int star_part(float x, float y) { return sd_star(x, y) < 0 ? 1 : 0; }

TileSurface star_surface(int, float x, float y, int) {
    // Sector k lies between corner k and corner k + 1; its facet is the
    // plane through the raised centre and those two corners.
    float a = std::atan2(y - STAR_CY, x - STAR_CX) + PI / 2;
    while (a < 0) a += 2 * PI;
    const int k = static_cast<int>(a / (PI / 5)) % 10;
    const TilePoint p = star_corner(k), q = star_corner((k + 1) % 10);
    const float h = 5.0f;
    const float ux = p.x - STAR_CX, uy = p.y - STAR_CY, uz = -h;
    const float vx = q.x - STAR_CX, vy = q.y - STAR_CY, vz = -h;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nz < 0) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
    }
    return lit_normal(nx, ny, nz, 16.0f);
}

// ---- planet: a ball with a tilted ring, the front of the ring over it ----
constexpr float PLANET_CX = 15.5f, PLANET_CY = 12.0f, PLANET_R = 7.8f;
constexpr float RING_TILT = -0.34f;
constexpr float RING_A = 14.3f, RING_B = 5.6f, RING_INNER = 0.70f;

// Ring coordinates: u along the ring, v across it, r = 1 at the outer rim.
void ring_coords(float x, float y, float& u, float& v, float& r) {
    const float dx = x - PLANET_CX, dy = y - PLANET_CY;
    const float c = std::cos(RING_TILT), s = std::sin(RING_TILT);
    u = dx * c + dy * s;
    v = -dx * s + dy * c;
    r = length2(u / RING_A, v / RING_B);
}

int planet_part(float x, float y) {
    float u, v, r;
    ring_coords(x, y, u, v, r);
    const bool ring = r < 1.0f && r >= RING_INNER;
    const bool ball = sd_circle(x, y, PLANET_CX, PLANET_CY, PLANET_R) < 0;
    if (ring && v > 0) return 3;
    if (ball) return 2;
    return ring ? 1 : 0;
}

TileSurface planet_surface(int part, float x, float y, int) {
    if (part == 2) {
        const float nx = (x - PLANET_CX) / PLANET_R, ny = (y - PLANET_CY) / PLANET_R;
        TileSurface s = lit_normal(nx, ny, std::sqrt(std::max(0.02f, 1 - nx * nx - ny * ny)), 60.0f);
        // A faint band round the ball's middle.
        const float band = y - PLANET_CY + (x - PLANET_CX) * 0.3f;
        if (band > -1.6f && band < -0.4f) s.light -= 0.10f;
        return s;
    }
    float u, v, r;
    ring_coords(x, y, u, v, r);
    TileSurface s;
    s.light = 0.72f - 0.30f * u / RING_A;
    if (part == 1) s.light -= 0.18f;
    if (r > 0.84f && r < 0.90f) s.light -= 0.22f;  // the gap between two rings
    return s;
}

// ---- flower: five petals round a golden heart ----
constexpr float FLOWER_CX = 15.5f, FLOWER_CY = 12.3f;
constexpr float PETAL_DIST = 5.6f, PETAL_LONG = 5.5f, PETAL_WIDE = 4.5f, FLOWER_HEART = 4.6f;

float sd_petal(int k, float x, float y) {
    const float a = -PI / 2 + static_cast<float>(k) * 2 * PI / 5;
    const float c = std::cos(a), s = std::sin(a);
    const float dx = x - FLOWER_CX, dy = y - FLOWER_CY;
    const float along = dx * c + dy * s - PETAL_DIST, across = -dx * s + dy * c;
    return sd_ellipse(along, across, 0.0f, 0.0f, PETAL_LONG, PETAL_WIDE);
}

int flower_part(float x, float y) {
    if (sd_circle(x, y, FLOWER_CX, FLOWER_CY, FLOWER_HEART) < 0) return 6;
    for (int k = 4; k >= 0; --k)
        if (sd_petal(k, x, y) < 0) return 1 + k;
    return 0;
}

TileSurface flower_surface(int part, float x, float y, int hue) {
    if (part == 6) {
        TileSurface s = lit_sphere(x, y, FLOWER_CX, FLOWER_CY, FLOWER_HEART + 0.5f);
        s.hue = hue == HUE_YELLOW ? HUE_ORANGE : HUE_YELLOW;
        return s;
    }
    const int k = part - 1;
    return lit_bevel([k](float px, float py) { return sd_petal(k, px, py); }, x, y, 3.5f);
}

// ---- shield: a heater shield, raised rim round a domed field ----
// Straight top and sides, then a curve down to the point.
struct ShieldOutline {
    TilePoint corner[21];
    int count = 0;
};

ShieldOutline make_shield() {
    const TilePoint p0 = {27.6f, 10.0f}, p1 = {27.6f, 18.0f}, p2 = {15.5f, 22.8f};
    TilePoint right[10];
    for (int i = 0; i < 10; ++i) {
        const float t = static_cast<float>(i) / 9.0f, w = 1 - t;
        right[i] = {w * w * p0.x + 2 * w * t * p1.x + t * t * p2.x, w * w * p0.y + 2 * w * t * p1.y + t * t * p2.y};
    }
    ShieldOutline s;
    s.corner[s.count++] = {3.4f, 1.4f};
    s.corner[s.count++] = {27.6f, 1.4f};
    for (int i = 0; i < 10; ++i) s.corner[s.count++] = right[i];
    for (int i = 8; i >= 0; --i) s.corner[s.count++] = {31.0f - right[i].x, right[i].y};
    return s;
}

float sd_shield(float x, float y) {
    static const ShieldOutline outline = make_shield();
    return sd_polygon(x, y, outline.corner, outline.count);
}

constexpr float SHIELD_RIM = 2.6f;

int shield_part(float x, float y) {
    const float d = sd_shield(x, y);
    if (d >= 0) return 0;
    return d > -SHIELD_RIM ? 1 : 2;
}

TileSurface shield_surface(int part, float x, float y, int) {
    if (part == 1) {
        TileSurface s = lit_bevel(sd_shield, x, y, SHIELD_RIM);
        s.light += 0.12f;
        return s;
    }
    return lit_bevel([](float px, float py) { return sd_shield(px, py) + SHIELD_RIM; }, x, y, 7.0f);
}

}  // namespace

const TileShape SHAPE_HEART = {heart_part, heart_surface, 13, 9, 0};
const TileShape SHAPE_GEM = {gem_part, gem_surface, 13, 10, 0};
const TileShape SHAPE_STAR = {star_part, star_surface, 13, 11, 0};
const TileShape SHAPE_PLANET = {planet_part, planet_surface, 13, 6, (1 << 2) | (1 << 3)};
const TileShape SHAPE_FLOWER = {flower_part, flower_surface, 13, 10, (1 << 6) | 0x3e};
const TileShape SHAPE_SHIELD = {shield_part, shield_surface, 13, 8, 1 << 2};
