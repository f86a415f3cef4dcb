// The SDL window's one transform from window points to driver units, the
// letterbox it rests on, and which presses pass to the game's mouse.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/view.h"

namespace {

TEST(SdlLetterbox, KeepsFourToThreeCentred) {
    struct Case {
        int out_w, out_h;
        ViewRect expect;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},      // the default window fits exactly
        {1200, 500, {267, 0, 666, 500}},   // wide: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},  // tall: bars above and below
        {1, 1, {0, 0, 1, 1}},              // degenerate sizes stay usable
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const ViewRect r = letterbox_rect(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.expect.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.expect.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.expect.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.expect.h) << c.out_w << "x" << c.out_h;
    }
}

TEST(SdlWindowToDriver, MapsCornersCentreAndBars) {
    struct Case {
        const char* what;
        ViewGeometry g;
        double wx, wy;
        int cx, dy;
        bool inside;
    };
    const ViewGeometry plain{960, 720, 960, 720};
    const ViewGeometry wide{1200, 500, 1200, 500};
    // High-DPI: events in points, the renderer twice as many pixels.
    const ViewGeometry retina{960, 720, 1920, 1440};
    const ViewGeometry retina_wide{600, 250, 1200, 500};
    const Case cases[] = {
        {"top left", plain, 0, 0, 0, 0, true},
        {"bottom right", plain, 959, 719, 639, 199, true},
        {"centre", plain, 480, 360, 320, 100, true},
        {"half a screen pixel", plain, 1.5, 3.6, 1, 1, true},
        {"left bar clamps", wide, 100, 250, 0, 100, false},
        {"right bar clamps", wide, 1150, 499, 639, 199, false},
        {"picture edge after resize", wide, 267, 0, 0, 0, true},
        {"centre after resize", wide, 600, 250, 320, 100, true},
        {"high-DPI centre", retina, 480, 360, 320, 100, true},
        {"high-DPI bottom right", retina, 959.9, 719.9, 639, 199, true},
        {"high-DPI letterboxed", retina_wide, 300, 125, 320, 100, true},
        {"high-DPI bar", retina_wide, 10, 125, 0, 100, false},
        {"outside the window", plain, -50, 900, 0, 199, false},
    };
    for (const Case& c : cases) {
        const DriverPoint p = window_to_driver(c.g, c.wx, c.wy);
        EXPECT_EQ(p.cx, c.cx) << c.what;
        EXPECT_EQ(p.dy, c.dy) << c.what;
        EXPECT_EQ(p.inside, c.inside) << c.what;
    }
}

TEST(SdlLetterbox, WholeMultiplesWhenAsked) {
    struct Case {
        int out_w, out_h;
        ViewRect expect;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},        // 3x fits exactly
        {1000, 800, {20, 40, 960, 720}},     // 3x, centred in the rest
        {1920, 1080, {320, 60, 1280, 960}},  // 4x on a full-HD screen
        {639, 479, {159, 119, 320, 240}},    // just under 2x: 1x
        {300, 200, {17, 0, 266, 200}},       // not even 1x: the plain letterbox
    };
    for (const Case& c : cases) {
        const ViewRect r = letterbox_rect(c.out_w, c.out_h, true);
        EXPECT_EQ(r.x, c.expect.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.expect.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.expect.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.expect.h) << c.out_w << "x" << c.out_h;
    }
    // The pointer follows the smaller picture: the centre of 1000x800 at 3x.
    ViewGeometry g{1000, 800, 1000, 800};
    g.whole_multiples = true;
    const DriverPoint p = window_to_driver(g, 20 + 480, 40 + 360);
    EXPECT_EQ(p.cx, 320);
    EXPECT_EQ(p.dy, 100);
    EXPECT_TRUE(p.inside);
    EXPECT_FALSE(window_to_driver(g, 10, 400).inside) << "left of the picture is a bar";
}

// The buttons the game's mouse holds after each host event, for the window
// and the page alike: presses over a bar never reach it, releases always do.
TEST(PressGate, PressesOverABarAreHeldBackAndReleasesAlwaysPass) {
    struct Step {
        uint16_t host;  // buttons held on the host after the event
        bool inside;    // where the pointer was
        uint16_t game;  // what the game's mouse then holds
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"press and release on the picture", {{1, true, 1}, {0, true, 0}}},
        {"press on a bar, release on the picture", {{1, false, 0}, {0, true, 0}}},
        {"press on the picture, release on a bar", {{1, true, 1}, {0, false, 0}}},
        {"left over a bar, then right on the picture", {{1, false, 0}, {3, true, 2}, {2, true, 2}, {0, true, 0}}},
        {"right on the picture, then left over a bar", {{2, true, 2}, {3, false, 2}, {1, false, 0}, {0, false, 0}}},
        {"a second press on the picture after one on a bar", {{1, false, 0}, {0, false, 0}, {1, true, 1}}},
    };
    for (const Case& c : cases) {
        PressGate gate;
        for (const Step& s : c.steps) EXPECT_EQ(gate.update(s.host, s.inside), s.game) << c.name;
    }
}

}  // namespace
