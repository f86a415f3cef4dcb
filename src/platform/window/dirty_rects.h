// Which parts of the picture changed since the last present, as a grid of
// cells one row high and CELL_W pixels wide, and the few rectangles that
// cover the marked cells: only those are composed, scaled and sent to the
// window. No SDL types.
#pragma once
#include <cstdint>
#include <cstring>

struct PictureRect {
    int x, y, w, h;  // picture pixels
};

// Rectangles of one present; more changes are merged into fewer.
constexpr int MAX_PICTURE_PARTS = 32;

struct DirtyGrid {
    static constexpr int CELL_W = 8;
    static constexpr int MAX_W = 640, MAX_H = 400;
    static constexpr int MAX_COLS = MAX_W / CELL_W;

    int w = 0, h = 0;  // picture size
    uint8_t cell[MAX_H][MAX_COLS] = {};

    int cols() const { return (w + CELL_W - 1) / CELL_W; }

    // Nothing marked, for a picture of pw x ph (at most MAX_W x MAX_H).
    void clear(int pw, int ph) {
        w = pw < 0 ? 0 : pw > MAX_W ? MAX_W : pw;
        h = ph < 0 ? 0 : ph > MAX_H ? MAX_H : ph;
        // The rows below the picture are never read.
        std::memset(cell, 0, sizeof cell[0] * static_cast<size_t>(h));
    }

    void mark_all() { mark(0, 0, w, h); }

    // The cells the rectangle touches; clipped to the picture.
    void mark(int x, int y, int rw, int rh) {
        int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
        const int x1 = x + rw > w ? w : x + rw, y1 = y + rh > h ? h : y + rh;
        if (x0 >= x1 || y0 >= y1) return;
        for (int r = y0; r < y1; ++r) std::memset(&cell[r][x0 / CELL_W], 1, (x1 - 1) / CELL_W - x0 / CELL_W + 1);
    }

    // The cells of row y where two rows of 8-bit pixels differ. A cell is
    // one 64-bit word, compared at once: every present compares the whole
    // picture, and the page's memcmp goes four bytes at a time.
    void mark_row_changes(int y, const uint8_t* now, const uint8_t* before) {
        static_assert(CELL_W == sizeof(uint64_t), "a cell is compared as one word");
        if (y < 0 || y >= h) return;
        int c = 0, x = 0;
        for (; x + CELL_W <= w; ++c, x += CELL_W) {
            uint64_t a, b;
            std::memcpy(&a, now + x, sizeof a);
            std::memcpy(&b, before + x, sizeof b);
            if (a != b) cell[y][c] = 1;
        }
        if (x < w && std::memcmp(now + x, before + x, static_cast<size_t>(w - x)) != 0) cell[y][c] = 1;
    }
};

// Rectangles (at most max_rects) that together cover every marked cell:
// runs of marked rows, joined across gaps of up to ROW_GAP rows, each split
// into runs of marked columns joined across gaps of up to COL_GAP cells.
// Once the room is used up, further pieces are merged into the last
// rectangle. Returns how many it wrote.
inline int dirty_rects(const DirtyGrid& g, PictureRect* out, int max_rects) {
    // Sending a short gap along costs less than another rectangle.
    constexpr int ROW_GAP = 4, COL_GAP = 2;
    const int cols = g.cols();
    int n = 0;
    auto add = [&](int x0, int y0, int x1, int y1) {  // exclusive ends
        if (n < max_rects) {
            out[n++] = {x0, y0, x1 - x0, y1 - y0};
            return;
        }
        PictureRect& r = out[n - 1];
        const int rx1 = r.x + r.w > x1 ? r.x + r.w : x1, ry1 = r.y + r.h > y1 ? r.y + r.h : y1;
        r.x = r.x < x0 ? r.x : x0;
        r.y = r.y < y0 ? r.y : y0;
        r.w = rx1 - r.x;
        r.h = ry1 - r.y;
    };
    auto row_marked = [&](int y) { return std::memchr(g.cell[y], 1, static_cast<size_t>(cols)) != nullptr; };
    if (max_rects <= 0) return 0;
    for (int y = 0; y < g.h;) {
        if (!row_marked(y)) {
            ++y;
            continue;
        }
        // The band: marked rows up to a gap longer than ROW_GAP.
        const int first = y;
        int last = y;
        for (int r = y + 1; r < g.h && r - last <= ROW_GAP + 1; ++r)
            if (row_marked(r)) last = r;
        uint8_t any[DirtyGrid::MAX_COLS] = {};
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < cols; ++c) any[c] |= g.cell[r][c];
        for (int c = 0; c < cols;) {
            if (!any[c]) {
                ++c;
                continue;
            }
            int end = c;  // last marked column of the run
            for (int k = c + 1; k < cols && k - end <= COL_GAP + 1; ++k)
                if (any[k]) end = k;
            const int x1 = (end + 1) * DirtyGrid::CELL_W;
            add(c * DirtyGrid::CELL_W, first, x1 > g.w ? g.w : x1, last + 1);
            c = end + 1;
        }
        y = last + 1;
    }
    return n;
}
