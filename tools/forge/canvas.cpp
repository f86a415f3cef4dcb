// Shapes, ramps and copies on an indexed-colour canvas.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Draws by way of plot, which drops points outside the canvas, so shapes may hang over an edge
// without clipping of their own. Pixels lie row by row in one vector, whose size is fixed here
// from width and height; neither may be negative. Colours are palette indices, and 0 doubles as
// the see-through colour in paste and as the answer of pixel_at outside the canvas.
Canvas make_canvas(int width, int height, uint8_t colour) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    return c;
}

void plot(Canvas& c, int x, int y, uint8_t colour) {
    // The test comes before the casts to size_t, which would turn a negative position into a huge
    // index.
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)] = colour;
}

// A 0 from here can be a real pixel or a place outside; callers that must know the difference test
// the bounds themselves.
uint8_t pixel_at(const Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    return c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
}

void fill_box(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) plot(c, x, y, colour);
}

void outline_box(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int x = x0; x <= x1; ++x) {
        plot(c, x, y0, colour);
        plot(c, x, y1, colour);
    }
    for (int y = y0; y <= y1; ++y) {
        plot(c, x0, y, colour);
        plot(c, x1, y, colour);
    }
}

// Bresenham's line in whole numbers, for every direction. From (0, 0) to (3, 1) err starts at 2
// and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Kept from before either step, so both tests judge the same error; when both hold, the
        // line moves diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            // Integer test keeps the shape identical on every machine.
            const long lhs = static_cast<long>(x) * x * ry * ry + static_cast<long>(y) * y * rx * rx;
            // The extra rx * ry rounds the tips: with radii 3 and 2 the limit is 42 instead of 36,
            // and the top row gets three pixels instead of one.
            const long rhs = static_cast<long>(rx) * rx * ry * ry + static_cast<long>(rx) * ry;
            if (lhs <= rhs) plot(c, cx + x, cy + y, colour);
        }
    }
}

// Fills between pairs of edge crossings, so concave outlines work too. The last corner joins the
// first, and fewer than three corners draw nothing.
void fill_polygon(Canvas& c, const std::vector<int>& xy, uint8_t colour) {
    const size_t n = xy.size() / 2;
    if (n < 3) return;
    int top = xy[1], bottom = xy[1];
    for (size_t i = 0; i < n; ++i) {
        top = std::min(top, xy[2 * i + 1]);
        bottom = std::max(bottom, xy[2 * i + 1]);
    }
    for (int y = top; y <= bottom; ++y) {
        std::vector<int> cross;
        for (size_t i = 0; i < n; ++i) {
            const int ax = xy[2 * i], ay = xy[2 * i + 1];
            const int bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            if (ay == by) continue;
            const int lo = std::min(ay, by), hi = std::max(ay, by);
            // Sample at the row's centre so shared vertices count once.
            const int y2 = 2 * y + 1;
            // An edge covers the rows from lo to hi - 1, so a polygon reaching from y 75 to 93
            // fills rows 75 to 92.
            if (y2 <= 2 * lo || y2 > 2 * hi) continue;
            // Both sides are doubled to keep the half row whole. For an edge from (0, 0) to (4,
            // 4), row 1 gives 3 * 4 / 8, cut to x 1.
            const long num = static_cast<long>(y2 - 2 * ay) * (bx - ax);
            cross.push_back(ax + static_cast<int>(num / (2 * (by - ay))));
        }
        // Crossings arrive in corner order; only sorted from left to right do neighbours enclose
        // the inside.
        std::sort(cross.begin(), cross.end());
        for (size_t k = 0; k + 1 < cross.size(); k += 2)
            for (int x = cross[k]; x <= cross[k + 1]; ++x) plot(c, x, y, colour);
    }
}

void bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark) {
    for (int x = x0; x <= x1; ++x) {
        plot(c, x, y0, light);
        plot(c, x, y1, dark);
    }
    // Leaves out the first and last rows, so the top right corner stays light and the bottom left
    // one dark.
    for (int y = y0 + 1; y < y1; ++y) {
        plot(c, x0, y, light);
        plot(c, x1, y, dark);
    }
}

namespace {

// 4x4 Bayer thresholds, 0..15.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

uint8_t ramp_dither(const Ramp& ramp, double t, int x, int y) {
    const int n = static_cast<int>(ramp.shades.size());
    if (n == 0) return 0;
    t = std::clamp(t, 0.0, 1.0);
    const double pos = t * (n - 1);
    int base = static_cast<int>(pos);
    // Returning the last shade here keeps the step up below from running past the end of the ramp.
    if (base >= n - 1) return ramp.shades[static_cast<size_t>(n - 1)];
    const int frac16 = static_cast<int>((pos - base) * 16.0);
    // With four shades and t 0.5, pos is 1.5 and frac16 is 8, so the eight cells with thresholds 0
    // to 7 take shade 2 and the rest shade 1.
    if (frac16 > BAYER[y & 3][x & 3]) ++base;
    return ramp.shades[static_cast<size_t>(base)];
}

void vertical_gradient(Canvas& c, int x0, int y0, int x1, int y1, const Ramp& ramp, double from, double to) {
    // At least 1, so a single row doesn't divide by zero; it gets the shade at from.
    const int span = std::max(1, y1 - y0);
    for (int y = y0; y <= y1; ++y) {
        const double t = from + (to - from) * (y - y0) / span;
        for (int x = x0; x <= x1; ++x) plot(c, x, y, ramp_dither(ramp, t, x, y));
    }
}

void paste(Canvas& target, int tx, int ty, const Canvas& source, int sx, int sy, int w, int h, bool transparent) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Without this, an opaque paste would write the 0 that pixel_at gives outside the
            // source.
            if (sx + x < 0 || sy + y < 0 || sx + x >= source.width || sy + y >= source.height) continue;
            const uint8_t p = pixel_at(source, sx + x, sy + y);
            if (transparent && p == 0) continue;
            plot(target, tx + x, ty + y, p);
        }
    }
}

// Calls build on each other: 1 to 2 and then 2 to 3 turns the old 1s into 3 as well.
void recolour(Canvas& c, int x0, int y0, int x1, int y1, uint8_t from, uint8_t to) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixel_at(c, x, y) == from && x >= 0 && y >= 0 && x < c.width && y < c.height) plot(c, x, y, to);
}
