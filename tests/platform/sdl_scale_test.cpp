// The SDL window's crisp scale: whole source pixels inside, one blended
// pixel at most on each boundary, nothing read or written outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

TEST(SdlSharpScale, RowRangesWriteExactlyWhatAWholeRunWrites) {
    // A picture, scaled whole; then some source rows change and only those
    // are scaled again: the result must equal a whole run of the new
    // picture, at upscaling, blending and shrinking factors.
    struct Case {
        int sw, sh, dw, dh;
        int first, last;  // the changed source rows
    };
    const Case cases[] = {
        {320, 200, 960, 720, 57, 63},     // 3.6 down: blended boundary rows
        {320, 200, 1280, 960, 0, 0},      // the first row
        {320, 200, 1000, 750, 199, 199},  // the last row
        {640, 400, 960, 720, 10, 390},    // shrinking down
        {320, 200, 960, 720, 5, 5},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> before(static_cast<size_t>(c.sw) * c.sh), after;
        for (size_t i = 0; i < before.size(); ++i) before[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
        after = before;
        for (int y = c.first; y <= c.last; ++y)
            for (int x = 0; x < c.sw; ++x) after[static_cast<size_t>(y) * c.sw + x] ^= 0x00FFFFFFu;

        SharpScaler partial, whole;
        std::vector<uint32_t> out(static_cast<size_t>(c.dw) * c.dh), expect(out.size());
        partial.run(before.data(), c.sw, c.sh, out.data(), c.dw, c.dh, c.dw);
        const SharpScaler::Rows rows =
            partial.run_rows(after.data(), c.sw, c.sh, out.data(), c.dw, c.dh, c.dw, c.first, c.last);
        whole.run(after.data(), c.sw, c.sh, expect.data(), c.dw, c.dh, c.dw);
        int wrong = 0, changed_outside = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const size_t i = static_cast<size_t>(y) * c.dw + x;
                wrong += out[i] != expect[i];
                // Rows outside the returned range must be rows a change cannot reach.
                if ((y < rows.first || y > rows.last) && out[i] != expect[i]) ++changed_outside;
            }
        EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " rows " << c.first;
        EXPECT_EQ(changed_outside, 0);
        EXPECT_LE(rows.first, rows.last);
        // The range is tight: the output rows that differ between the two
        // pictures start and end at its ends.
        std::vector<uint32_t> old_out(out.size());
        SharpScaler old_run;
        old_run.run(before.data(), c.sw, c.sh, old_out.data(), c.dw, c.dh, c.dw);
        int first_diff = -1, last_diff = -1;
        for (int y = 0; y < c.dh; ++y)
            if (std::memcmp(&old_out[static_cast<size_t>(y) * c.dw], &expect[static_cast<size_t>(y) * c.dw],
                            static_cast<size_t>(c.dw) * 4) != 0) {
                if (first_diff < 0) first_diff = y;
                last_diff = y;
            }
        EXPECT_EQ(rows.first, first_diff);
        EXPECT_EQ(rows.last, last_diff);
    }
}

}  // namespace
