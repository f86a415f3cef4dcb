// The window's change map: which cells a changed row or a rectangle
// marks, and rectangles that cover every marked cell however the changes
// lie, within the picture, joined when close and kept apart when not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/dirty_rects.h"

namespace {

// Says whether a pixel lies in one of the rectangles, whose right and bottom edges are exclusive.
// The tests take a DirtyGrid through the steps of a window update: clear sets the picture's size
// and empties the map, mark and mark_row_changes add changes, and dirty_rects turns the map into
// rectangles. A cell is 8 pixels wide and one row high, so x belongs to cell x / 8. Marks add up
// until the next clear.
bool covered(const std::vector<PictureRect>& rects, int x, int y) {
    for (const PictureRect& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// Runs dirty_rects with one spare element behind the room it is told about. The spare keeps its -7
// unless the function writes too far. A negative count is treated as 0 here, since the cast would
// otherwise ask resize for a huge vector.
std::vector<PictureRect> rects_of(const DirtyGrid& g, int max_rects) {
    std::vector<PictureRect> out(static_cast<size_t>(max_rects) + 1, PictureRect{-7, -7, -7, -7});
    const int n = dirty_rects(g, out.data(), max_rects);
    EXPECT_EQ(out[static_cast<size_t>(max_rects)].x, -7) << "wrote past the room given";
    EXPECT_LE(n, max_rects);
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

TEST(DirtyGrid, ChangedPixelsMarkTheirCellsOnly) {
    struct Case {
        const char* name;
        int w;
        std::vector<int> changed;  // pixel columns of the row
        std::vector<int> cells;    // cells expected marked
    };
    // Pixel 7 is in cell 0 and pixel 8 in cell 1; 20 is in cell 2 and 300 in cell 37. A width of
    // 20 has three cells, the last just 4 pixels wide, and pixel 19 must still mark it.
    const Case cases[] = {
        {"first pixel", 320, {0}, {0}},
        {"last pixel", 320, {319}, {39}},
        {"both sides of a cell edge", 320, {7, 8}, {0, 1}},
        {"two apart", 320, {20, 300}, {2, 37}},
        {"the short last cell of an odd width", 20, {19}, {2}},
        {"nothing", 320, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> before(static_cast<size_t>(c.w), 5), now = before;
        for (int x : c.changed) now[static_cast<size_t>(x)] = 6;
        DirtyGrid g;
        g.clear(c.w, 3);
        // Just the middle one of three rows is compared, so a mark that spills into the row above
        // or below is caught.
        g.mark_row_changes(1, now.data(), before.data());
        for (int row = 0; row < 3; ++row)
            for (int cell = 0; cell < g.cols(); ++cell) {
                bool expect = false;
                for (int e : c.cells) expect = expect || (row == 1 && e == cell);
                EXPECT_EQ(g.cell[row][cell] != 0, expect) << "row " << row << " cell " << cell;
            }
    }
}

TEST(DirtyGrid, RowChangesKeepWhatWasMarkedBefore) {
    // A pointer marked first, then a row compared that is unchanged there.
    std::vector<uint8_t> row(320, 5);
    DirtyGrid g;
    g.clear(320, 3);
    // Pixels 100 to 110 lie in cells 12 and 13. The comparison after it finds no difference and
    // must not wipe them.
    g.mark(100, 1, 11, 1);
    g.mark_row_changes(1, row.data(), row.data());
    EXPECT_TRUE(g.cell[1][12]);
    EXPECT_TRUE(g.cell[1][13]);
}

TEST(DirtyGrid, AClearedGridIsEmptyWhateverItHeldBefore) {
    // The text screen everywhere, then the graphics screen: nothing is left.
    DirtyGrid g;
    g.clear(640, 400);
    g.mark_all();
    // The second clear makes the picture smaller after all cells of the larger one were marked;
    // old marks must not come back, inside the new size or beyond it.
    g.clear(320, 200);
    EXPECT_TRUE(rects_of(g, 8).empty());
    g.mark(319, 199, 1, 1);
    const std::vector<PictureRect> one = rects_of(g, 8);
    ASSERT_EQ(one.size(), 1u);
    // The one pixel marked is in the last row, so any range of rows left over from the larger
    // picture would show as another y or height.
    EXPECT_EQ(one[0].y, 199);
    EXPECT_EQ(one[0].h, 1);
}

TEST(DirtyGrid, MarkedRectanglesAreClippedToThePicture) {
    DirtyGrid g;
    g.clear(320, 200);
    // Reaches to x 326 and y 211 before clipping. The mark after it leaves x 0 to 5 and y 0 to 7,
    // which makes (5, 7) its last visible pixel.
    g.mark(315, 195, 11, 16);  // a pointer at the bottom right corner
    g.mark(-5, -8, 11, 16);    // and off the top left
    const std::vector<PictureRect> rects = rects_of(g, 8);
    for (const PictureRect& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 320);
        EXPECT_LE(r.y + r.h, 200);
    }
    EXPECT_TRUE(covered(rects, 319, 199));
    EXPECT_TRUE(covered(rects, 0, 0));
    EXPECT_TRUE(covered(rects, 5, 7));
    // The middle of the picture is in neither mark; one box around both corners would cover it.
    EXPECT_FALSE(covered(rects, 160, 100));
}

TEST(DirtyGrid, RectanglesCoverEveryMarkedCell) {
    struct Mark {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        int w, h, max_rects;
        std::vector<Mark> marks;
        int expect_rects;  // -1: only coverage is checked
    };
    // In the joined case the first two marks are cells 0 and 3 of one row, two cells apart, and
    // the third lies five rows below; all three end up in one rectangle. Where six single pixels
    // meet room for three rectangles, pieces have to be merged, as dropping one would leave a
    // change uncovered.
    const Case cases[] = {
        {"the last column", 320, 200, 8, {{319, 0, 1, 200}}, 1},
        {"the last row", 320, 200, 8, {{0, 199, 320, 1}}, 1},
        {"one pixel", 320, 200, 8, {{100, 50, 1, 1}}, 1},
        {"two apart in the same rows", 320, 200, 8, {{78, 100, 31, 25}, {218, 100, 20, 20}}, 2},
        {"two apart in other rows", 320, 200, 8, {{10, 10, 5, 5}, {10, 150, 5, 5}}, 2},
        {"two a short gap apart: joined", 320, 200, 8, {{0, 0, 8, 1}, {24, 0, 8, 1}, {0, 5, 8, 1}}, 1},
        {"more pieces than room",
         320,
         200,
         3,
         {{0, 0, 1, 1}, {100, 20, 1, 1}, {300, 40, 1, 1}, {50, 80, 1, 1}, {200, 120, 1, 1}, {319, 199, 1, 1}},
         3},
        {"a diagonal in one band", 320, 200, 16, {{0, 0, 4, 1}, {40, 1, 4, 1}, {80, 2, 4, 1}, {316, 3, 4, 1}}, -1},
        {"the text screen's corners", 640, 400, 8, {{0, 0, 1, 1}, {639, 399, 1, 1}}, 2},
        {"everything", 320, 200, 8, {{0, 0, 320, 200}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtyGrid g;
        g.clear(c.w, c.h);
        for (const Mark& m : c.marks) g.mark(m.x, m.y, m.w, m.h);
        const std::vector<PictureRect> rects = rects_of(g, c.max_rects);
        for (const Mark& m : c.marks)
            for (int y = m.y; y < m.y + m.h; ++y)
                for (int x = m.x; x < m.x + m.w; ++x) ASSERT_TRUE(covered(rects, x, y)) << x << "," << y;
        for (const PictureRect& r : rects) {
            EXPECT_GT(r.w, 0);
            EXPECT_GT(r.h, 0);
            EXPECT_LE(r.x + r.w, c.w);
            EXPECT_LE(r.y + r.h, c.h);
        }
        if (c.expect_rects >= 0) {
            EXPECT_EQ(static_cast<int>(rects.size()), c.expect_rects);
        }
    }
    DirtyGrid none;
    none.clear(320, 200);
    EXPECT_TRUE(rects_of(none, 8).empty());
}

TEST(DirtyGrid, SeparateChangesStaySmall) {
    // The title's two animations and a pointer: what goes up is a small
    // part of the picture, not the rows they share.
    DirtyGrid g;
    g.clear(320, 200);
    g.mark(78, 100, 31, 25);
    g.mark(218, 100, 20, 20);
    g.mark(200, 30, 11, 16);
    int area = 0;
    for (const PictureRect& r : rects_of(g, 32)) area += r.w * r.h;
    // The limit rounds widths up to whole cells: pixels 78 to 108 touch five cells (40), 218 to
    // 237 three (24), and the pointer two (16). That makes 1856 pixels, while one box around the
    // first two marks alone would take 160 * 25 = 4000.
    EXPECT_LE(area, (40 + 24) * 25 + 16 * 16);
}

TEST(DirtyGrid, RectanglesEndAtTheChangedPixelsNotAtTheirCells) {
    // Changed pixels as the present finds them, row by row; the rectangles
    // reach no further left or right than the changes they cover.
    const PictureRect strip{78, 100, 31, 25}, tile{218, 100, 31, 24};
    struct Case {
        const char* name;
        int w;
        std::vector<PictureRect> changed;
        std::vector<PictureRect> expect;
    };
    // Rectangles are tight in width but shared in rows: the tile is 24 rows high and comes out as
    // 25, the height of the strip beside it. With uneven edges the outermost pixels count: the
    // left is 9, the right is 15 + 7 = 22, so the width is 13 over rows 10 to 12.
    const Case cases[] = {
        {"the title's sliding window", 320, {strip}, {strip}},
        {"the window and the tile in the same rows", 320, {strip, tile}, {strip, {218, 100, 31, 25}}},
        {"edges that differ from row to row", 320, {{13, 10, 1, 1}, {9, 11, 3, 1}, {15, 12, 7, 1}}, {{9, 10, 13, 3}}},
        {"one pixel at each end of a row", 320, {{0, 0, 1, 1}, {319, 0, 1, 1}}, {{0, 0, 1, 1}, {319, 0, 1, 1}}},
        {"a whole row", 320, {{0, 199, 320, 1}}, {{0, 199, 320, 1}}},
        {"the short last cell of an odd width", 19, {{17, 3, 2, 2}}, {{17, 3, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = c.w;
        std::vector<uint8_t> before(static_cast<size_t>(w) * 200, 3), now = before;
        for (const PictureRect& r : c.changed)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) now[static_cast<size_t>(y * w + x)] = 4;
        DirtyGrid g;
        g.clear(w, 200);
        // All 200 rows are compared, changed or not, so unchanged rows must add nothing to the
        // result.
        for (int y = 0; y < 200; ++y)
            g.mark_row_changes(y, &now[static_cast<size_t>(y * w)], &before[static_cast<size_t>(y * w)]);
        const std::vector<PictureRect> rects = rects_of(g, 8);
        // The order counts as well, as the results are matched by index: of two in the same rows
        // the left one comes first.
        ASSERT_EQ(rects.size(), c.expect.size());
        for (size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE("rectangle " + std::to_string(i));
            EXPECT_EQ(rects[i].x, c.expect[i].x);
            EXPECT_EQ(rects[i].y, c.expect[i].y);
            EXPECT_EQ(rects[i].w, c.expect[i].w);
            EXPECT_EQ(rects[i].h, c.expect[i].h);
        }
    }
    // A marked rectangle (the pointer) ends where it does too.
    DirtyGrid g;
    g.clear(320, 200);
    g.mark(5, 7, 11, 16);
    const std::vector<PictureRect> rects = rects_of(g, 8);
    ASSERT_EQ(rects.size(), 1u);
    // The mark spans pixels 5 to 15 in cells 0 and 1; rounding to cells would give x 0 and width
    // 16.
    EXPECT_EQ(rects[0].x, 5);
    EXPECT_EQ(rects[0].w, 11);
}

}  // namespace
