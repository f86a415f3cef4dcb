// Tile shapes: fish, leaf, drop, moon, cube, crown.
#include <cmath>

#include "tiles_shapes.h"

namespace {

// ---- fish: swimming left, with a forked tail, a back fin and an eye ----
constexpr float FISH_CX = 13.8f, FISH_CY = 12.6f, FISH_A = 10.4f, FISH_B = 7.0f;

float sd_fish_body(float x, float y) { return sd_ellipse(x, y, FISH_CX, FISH_CY, FISH_A, FISH_B); }

// The union of tail and back fin, grown by 0.3 all round, which also rounds the corners. Both
// roots lie inside the body ellipse (the tail starts at x 21.0, the body reaches x 24.2), so no
// gap opens between them. The tail's point at (26.6, 12.6) is the notch of the fork.
float sd_fish_fins(float x, float y) {
    static const TilePoint tail[] = {{21.0f, 12.6f}, {29.4f, 4.2f}, {26.6f, 12.6f}, {29.4f, 21.0f}};
    static const TilePoint fin[] = {{9.5f, 7.0f}, {14.0f, 1.6f}, {21.0f, 8.0f}};
    return std::min(sd_polygon(x, y, tail, 4), sd_polygon(x, y, fin, 3)) - 0.3f;
}

// Tested from front to back, since the first hit wins: the eye lies inside the body and would
// vanish if the body came first.
int fish_part(float x, float y) {
    if (sd_circle(x, y, 7.6f, 10.8f, 1.45f) < 0) return 3;
    if (sd_fish_body(x, y) < 0) return 2;
    return sd_fish_fins(x, y) < 0 ? 1 : 0;
}

TileSurface fish_surface(int part, float x, float y, int) {
    if (part == 3) {
        TileSurface s;
        s.shade = 0;
        // The quarter of the eye above and left of its centre is the highlight; the rest keeps
        // shade 0.
        if (x < 7.6f && y < 10.8f) {
            s.hue = HUE_SILVER;
            s.shade = 15;
        }
        return s;
    }
    if (part == 1) {
        TileSurface s = lit_bevel(sd_fish_fins, x, y, 1.8f);
        s.light -= 0.08f;
        return s;
    }
    // The gill is a band 1 wide along a circle of radius 7.0; x > 9.0 keeps its right side, which
    // crosses y 12.6 between x 11.0 and 12.0.
    TileSurface s = lit_bevel(sd_fish_body, x, y, 5.0f);
    // The gill: a dark arc behind the head.
    if (std::fabs(sd_circle(x, y, 4.5f, 12.6f, 7.0f)) < 0.5f && x > 9.0f) s.light -= 0.30f;
    return s;
}

// ---- leaf: pointed, lying from bottom left to top right, with its vein ----
constexpr float LEAF_AX = 4.6f, LEAF_AY = 19.6f, LEAF_BX = 28.0f, LEAF_BY = 2.6f;
// Half the blade's width at its middle. sd_leaf divides by it, so it must not be zero.
constexpr float LEAF_SAG = 6.4f;

// The blade is the overlap of two equal circles centred on either side of the line from A to B.
// Here half is about 14.5, r 19.5 and off 13.1; since off squared plus half squared equals r
// squared, both circles pass through A and B, which gives the two sharp tips.
float sd_leaf(float x, float y) {
    const float mx = (LEAF_AX + LEAF_BX) / 2, my = (LEAF_AY + LEAF_BY) / 2;
    const float dx = LEAF_BX - LEAF_AX, dy = LEAF_BY - LEAF_AY;
    const float half = length2(dx, dy) / 2;
    const float nx = -dy / (2 * half), ny = dx / (2 * half);
    const float r = (half * half + LEAF_SAG * LEAF_SAG) / (2 * LEAF_SAG);
    const float off = r - LEAF_SAG;
    const float blade =
        std::max(sd_circle(x, y, mx + nx * off, my + ny * off, r), sd_circle(x, y, mx - nx * off, my - ny * off, r));
    // The stem starts just inside the tip, at the same point as the vein in leaf_surface, so the
    // two join.
    const float stem = sd_segment(x, y, LEAF_AX + 1.0f, LEAF_AY - 0.8f, 1.9f, 22.4f, 0.9f);
    return std::min(blade, stem);
}

int leaf_part(float x, float y) { return sd_leaf(x, y) < 0 ? 1 : 0; }

TileSurface leaf_surface(int, float x, float y, int) {
    TileSurface s = lit_bevel(sd_leaf, x, y, 5.0f);
    const float vein = sd_segment(x, y, LEAF_AX + 1.0f, LEAF_AY - 0.8f, LEAF_BX - 3.0f, LEAF_BY + 2.2f, 0.55f);
    // Keeps the vein clear of the inner mark, whose 5x5 pixels start at (13, 9) in SHAPE_LEAF;
    // this window has to move with the mark.
    const bool under_mark = x > 11.5f && x < 19.5f && y > 7.5f && y < 15.5f;
    if (vein < 0 && !under_mark) s.light = 0.95f;
    return s;
}

// ---- drop: a round belly drawn up to a point ----
constexpr float DROP_CX = 15.5f, DROP_CY = 14.6f, DROP_R = 8.0f, DROP_TIP = 1.3f;

// The cone's sides are the tangents from the tip to the circle, so they run into the belly without
// a kink. c is the cosine of the angle at the centre between the tip and a tangent point: 8.0 /
// 13.3 = 0.60, which puts the tangent points near (15.5 +- 6.4, 9.8). The tip must stay outside
// the circle, or the square root gets a negative argument.
float sd_drop(float x, float y) {
    const float dist = DROP_CY - DROP_TIP;
    const float c = DROP_R / dist, s = std::sqrt(1 - c * c);
    const TilePoint cone[] = {{DROP_CX, DROP_TIP},
                              {DROP_CX + DROP_R * s, DROP_CY - DROP_R * c},
                              {DROP_CX, DROP_CY},
                              {DROP_CX - DROP_R * s, DROP_CY - DROP_R * c}};
    return std::min(sd_circle(x, y, DROP_CX, DROP_CY, DROP_R), sd_polygon(x, y, cone, 4));
}

int drop_part(float x, float y) { return sd_drop(x, y) < 0 ? 1 : 0; }

TileSurface drop_surface(int, float x, float y, int) {
    TileSurface s = lit_bevel(sd_drop, x, y, 7.5f);
    // A window reflected in the water.
    if (sd_ellipse(x, y, 11.6f, 12.6f, 1.3f, 2.4f) < 0) s.glint = 1.0f;
    return s;
}

// ---- moon: a crescent with two craters ----
float sd_moon(float x, float y) {
    // The maximum with a negated distance cuts the second circle out of the first, leaving the
    // crescent open to the upper right.
    return std::max(sd_circle(x, y, 14.8f, 12.0f, 10.7f), -sd_circle(x, y, 21.4f, 8.4f, 8.6f));
}

int moon_part(float x, float y) { return sd_moon(x, y) < 0 ? 1 : 0; }

TileSurface moon_surface(int, float x, float y, int) {
    TileSurface s = lit_bevel(sd_moon, x, y, 4.5f);
    if (sd_circle(x, y, 9.6f, 6.6f, 1.6f) < 0 || sd_circle(x, y, 12.0f, 19.6f, 1.3f) < 0) s.light -= 0.28f;
    return s;
}

// ---- cube: three faces, lit top, mid left, dark right ----
const TilePoint CUBE_TOP[] = {{15.5f, 1.3f}, {27.6f, 7.2f}, {15.5f, 13.1f}, {3.4f, 7.2f}};
const TilePoint CUBE_LEFT[] = {{3.4f, 7.2f}, {15.5f, 13.1f}, {15.5f, 22.8f}, {3.4f, 16.9f}};
const TilePoint CUBE_RIGHT[] = {{15.5f, 13.1f}, {27.6f, 7.2f}, {27.6f, 16.9f}, {15.5f, 22.8f}};

// The faces meet at their edges without overlapping, so the order of these tests decides nothing
// and SHAPE_CUBE asks for no seams.
int cube_part(float x, float y) {
    if (sd_polygon(x, y, CUBE_TOP, 4) < 0) return 3;
    if (sd_polygon(x, y, CUBE_LEFT, 4) < 0) return 2;
    return sd_polygon(x, y, CUBE_RIGHT, 4) < 0 ? 1 : 0;
}

TileSurface cube_surface(int part, float x, float y, int) {
    TileSurface s;
    // Faces brighten a little towards the cube's front edge.
    const float near_edge = 1.0f - std::fabs(x - 15.5f) / 12.0f;
    if (part == 3) {
        // Unlike the side faces, the top darkens towards the front: about 0.92 at the back corner,
        // 0.80 at the front one.
        s.light = 0.86f + 0.06f * (7.2f - y) / 6.0f;
    } else if (part == 2) {
        s.light = 0.56f + 0.06f * near_edge;
        // The slope 0.49 follows the face's upper edge, which falls 5.9 over 12.1, so the second
        // test marks a strip about 1 deep below it.
        if (x > 14.5f || y < CUBE_LEFT[0].y + (x - 3.4f) * 0.49f + 1.0f)
            s.light += 0.10f;  // lit edges along the top and the front
    } else {
        s.light = 0.28f + 0.06f * near_edge;
    }
    return s;
}

// ---- crown: three points with pearls above a jewelled band ----
constexpr float CROWN_BAND_TOP = 15.4f;

float sd_crown_body(float x, float y) {
    static const TilePoint body[] = {{4.0f, 21.0f},  {3.4f, 6.6f},  {9.6f, 12.0f}, {15.5f, 4.6f},
                                     {21.4f, 12.0f}, {27.6f, 6.6f}, {27.0f, 21.0f}};
    return sd_polygon(x, y, body, 7);
}

float sd_crown_pearls(float x, float y) {
    return std::min(
        {sd_circle(x, y, 3.9f, 4.4f, 2.6f), sd_circle(x, y, 15.5f, 3.7f, 2.6f), sd_circle(x, y, 27.1f, 4.4f, 2.6f)});
}

int crown_part(float x, float y) {
    if (sd_crown_pearls(x, y) < 0) return 3;
    // The band comes before the body because it covers the body's foot, and it reaches slightly
    // past it on both sides and below.
    if (y >= CROWN_BAND_TOP && y < 22.6f && x > 3.0f && x < 28.0f) return 2;
    return sd_crown_body(x, y) < 0 ? 1 : 0;
}

TileSurface crown_surface(int part, float x, float y, int) {
    if (part == 3) {
        // Finds which pearl the point belongs to; the limits 9 and 22 fall in the gaps between the
        // pearls.
        const float px = x < 9 ? 3.9f : (x > 22 ? 27.1f : 15.5f), py = x < 9 || x > 22 ? 4.4f : 3.7f;
        TileSurface s = lit_sphere(x, y, px, py, 2.8f);
        s.hue = HUE_SILVER;
        return s;
    }
    // Round like a ring of metal: light from the left, glint near the left.
    const float nx = (x - 15.5f) / 14.0f;
    // The root needs nx within -1..1: the band's x range of 3 to 28 keeps it below 0.9 in size.
    TileSurface s = lit_normal(nx * 1.2f, part == 2 ? 0.0f : -0.15f, std::sqrt(1 - nx * nx), 20.0f);
    if (part == 1) s.light -= 0.08f;
    return s;
}

}  // namespace

const TileShape SHAPE_FISH = {fish_part, fish_surface, 13, 11, 1 << 2};
const TileShape SHAPE_LEAF = {leaf_part, leaf_surface, 13, 9, 0};
const TileShape SHAPE_DROP = {drop_part, drop_surface, 13, 13, 0};
// The mark sits further left than on the other shapes here, in the thick of the crescent; at x 13
// it would run into the cut-out.
const TileShape SHAPE_MOON = {moon_part, moon_surface, 7, 12, 0};
const TileShape SHAPE_CUBE = {cube_part, cube_surface, 13, 5, 0};
const TileShape SHAPE_CROWN = {crown_part, crown_surface, 13, 16, (1 << 2) | (1 << 3)};
