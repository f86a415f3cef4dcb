// The SDL window's crisp scale: whole source pixels inside, one blended
// pixel at most on each boundary, nothing read or written outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/sharp_scale.h"

namespace {

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLUE = 0xFF0000FFu;

bool is_blend_of(uint32_t p, uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = p >> shift & 0xFF, ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
        if (c < std::min(ca, cb) || c > std::max(ca, cb)) return false;
    }
    return true;
}

// Columns of a 1-pixel-wide stripe pattern scaled across.
std::vector<uint32_t> scale_row(const std::vector<uint32_t>& row, int dst_w) {
    SharpScaler s;
    std::vector<uint32_t> out(static_cast<size_t>(dst_w) + 1, 0x12345678u);  // guard
    s.run(row.data(), static_cast<int>(row.size()), 1, out.data(), dst_w, 1, dst_w);
    EXPECT_EQ(out.back(), 0x12345678u) << "wrote past the row";
    out.pop_back();
    return out;
}

TEST(SdlSharpScale, WholeFactorRepeatsEachPixel) {
    const std::vector<uint32_t> row = {RED, BLUE, RED, RED, BLUE};
    const std::vector<uint32_t> out = scale_row(row, 15);
    for (int x = 0; x < 15; ++x) EXPECT_EQ(out[x], row[x / 3]) << x;
}

TEST(SdlSharpScale, OneBlendAtMostPerBoundary) {
    // Alternating stripes at the window's awkward factors: 3.6 (720 / 200),
    // 2.5, 1.5 and just above 1. Each of the 9 boundaries may blend one
    // output pixel; from a factor of 2 on, a pure pixel stands between any
    // two blends.
    for (const int dst : {36, 25, 15, 11}) {
        std::vector<uint32_t> row;
        for (int i = 0; i < 10; ++i) row.push_back(i % 2 ? BLUE : RED);
        const std::vector<uint32_t> out = scale_row(row, dst);
        int blends = 0, run_of_blends = 0;
        for (int x = 0; x < dst; ++x) {
            const bool blend = out[x] != RED && out[x] != BLUE;
            EXPECT_TRUE(is_blend_of(out[x], RED, BLUE)) << dst << " at " << x;
            blends += blend ? 1 : 0;
            run_of_blends = blend ? run_of_blends + 1 : 0;
            if (dst >= 20) {
                EXPECT_LE(run_of_blends, 1) << dst << " at " << x;
            }
        }
        EXPECT_LE(blends, 9) << dst;
        EXPECT_EQ(out.front(), RED) << dst;
        EXPECT_EQ(out.back(), BLUE) << dst;
    }
}

TEST(SdlSharpScale, BlendWeightsFollowTheCoveredArea) {
    // 2 -> 3: the middle output pixel covers half of each source pixel.
    const std::vector<uint32_t> out = scale_row({0xFF000000u, 0xFFC8C8C8u}, 3);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0xFF646464u);
    EXPECT_EQ(out[2], 0xFFC8C8C8u);
}

TEST(SdlSharpScale, TwoDimensionsAndAPitch) {
    // 320x200 into a 960x720 letterbox inside a wider texture row.
    std::vector<uint32_t> src(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) src[y * 320 + x] = ((x + y) % 2) ? RED : BLUE;
    const int pitch = 1000;
    std::vector<uint32_t> dst(static_cast<size_t>(pitch) * 720, 0);
    SharpScaler s;
    s.run(src.data(), 320, 200, dst.data(), 960, 720, pitch);
    for (int y = 0; y < 720; ++y) {
        for (int x = 960; x < pitch; ++x) ASSERT_EQ(dst[y * pitch + x], 0u) << "pitch gap written";
        for (int x = 0; x < 960; ++x) ASSERT_TRUE(is_blend_of(dst[y * pitch + x], RED, BLUE));
    }
    // Top-left of the third row of source pixels: rows 7.2..10.8 of the
    // output belong to source row 2, whose pixel 0 is blue.
    EXPECT_EQ(dst[8 * pitch + 0], BLUE);
    EXPECT_EQ(dst[8 * pitch + 3], RED);
}

TEST(SdlSharpScale, ShrinkingPicksSourcePixels) {
    const std::vector<uint32_t> row = {RED, RED, BLUE, BLUE, RED, RED};
    const std::vector<uint32_t> out = scale_row(row, 3);
    EXPECT_EQ(out, (std::vector<uint32_t>{RED, BLUE, RED}));
}

// A picture of distinct pixels, with the source rectangles inverted.
struct Change {
    int x0, y0, x1, y1;  // inclusive
};
std::vector<uint32_t> test_picture(int w, int h, const std::vector<Change>& changes) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < p.size(); ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    for (const Change& c : changes)
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) p[static_cast<size_t>(y) * w + x] ^= 0x00FFFFFFu;
    return p;
}

TEST(SdlSharpScale, RectanglesWriteExactlyWhatAWholeRunWrites) {
    // A picture, scaled whole; then some source rectangles change and only
    // those are scaled again: the result must equal a whole run of the new
    // picture, at upscaling, blending and shrinking factors, and each
    // returned area is exactly where the output changed.
    struct Case {
        int sw, sh, dw, dh;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {320, 200, 960, 720, {{0, 57, 319, 63}}},                            // 3.6 down: blended boundary rows
        {320, 200, 1280, 960, {{0, 0, 319, 0}}},                             // the first row
        {320, 200, 1000, 750, {{0, 199, 319, 199}}},                         // the last row, 3.125 across
        {640, 400, 960, 720, {{0, 10, 639, 390}}},                           // shrinking down
        {320, 200, 960, 720, {{319, 5, 319, 5}}},                            // the last column
        {320, 200, 960, 720, {{319, 199, 319, 199}}},                        // the last pixel
        {320, 200, 1000, 750, {{0, 0, 0, 199}}},                             // the first column, blended
        {320, 200, 1000, 750, {{78, 100, 108, 124}, {218, 100, 237, 119}}},  // two apart
        {320, 200, 1000, 750, {{40, 30, 47, 30}, {48, 31, 55, 31}}},         // touching corners
        {640, 400, 1000, 750, {{7, 8, 8, 9}}},                               // shrinking across a cell edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh) + ", first change at " + std::to_string(c.changes[0].x0) + "," +
                     std::to_string(c.changes[0].y0));
        const std::vector<uint32_t> before = test_picture(c.sw, c.sh, {});
        const std::vector<uint32_t> after = test_picture(c.sw, c.sh, c.changes);
        SharpScaler partial, whole;
        std::vector<uint32_t> out(static_cast<size_t>(c.dw) * c.dh), expect(out.size()), old_out(out.size());
        partial.run(before.data(), c.sw, c.sh, out.data(), c.dw, c.dh, c.dw);
        old_out = out;
        whole.run(after.data(), c.sw, c.sh, expect.data(), c.dw, c.dh, c.dw);
        std::vector<SharpScaler::Area> areas;
        for (const Change& ch : c.changes)
            areas.push_back(
                partial.run_rect(after.data(), c.sw, c.sh, out.data(), c.dw, c.dh, c.dw, ch.x0, ch.y0, ch.x1, ch.y1));
        int wrong = 0, outside = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const size_t i = static_cast<size_t>(y) * c.dw + x;
                wrong += out[i] != expect[i];
                bool in_area = false;
                for (const SharpScaler::Area& a : areas)
                    in_area = in_area || (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h);
                outside += !in_area && old_out[i] != expect[i];
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0) << "the output changed outside the areas returned";
        // Each area is tight: its edge rows and columns hold a change.
        for (const SharpScaler::Area& a : areas) {
            ASSERT_GT(a.w, 0);
            ASSERT_GT(a.h, 0);
            const auto changed = [&](int x, int y) {
                const size_t i = static_cast<size_t>(y) * c.dw + x;
                return old_out[i] != expect[i];
            };
            bool top = false, bottom = false, left = false, right = false;
            for (int x = a.x; x < a.x + a.w; ++x) {
                top = top || changed(x, a.y);
                bottom = bottom || changed(x, a.y + a.h - 1);
            }
            for (int y = a.y; y < a.y + a.h; ++y) {
                left = left || changed(a.x, y);
                right = right || changed(a.x + a.w - 1, y);
            }
            EXPECT_TRUE(top && bottom && left && right) << "area " << a.x << "," << a.y << " " << a.w << "x" << a.h;
        }
    }
}

TEST(SdlSharpScale, EmptyOrOutsideRectanglesWriteNothing) {
    const std::vector<uint32_t> src = test_picture(320, 200, {});
    std::vector<uint32_t> out(960 * 720, 7u);
    SharpScaler s;
    const Change empty[] = {{10, 10, 9, 10}, {320, 0, 400, 10}, {0, 200, 10, 300}, {-20, -20, -1, -1}};
    for (const Change& c : empty) {
        const SharpScaler::Area a = s.run_rect(src.data(), 320, 200, out.data(), 960, 720, 960, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(a.w * a.h, 0) << c.x0 << "," << c.y0;
    }
    EXPECT_EQ(std::count(out.begin(), out.end(), 7u), 960 * 720);
}

}  // namespace
