// Which parts of the picture changed since the last present, as a grid of
// cells one row high and CELL_W pixels wide, each holding one bit for each
// of its pixels, and the few rectangles that cover the marked pixels: only
// those are composed, scaled and sent to the window. No SDL types.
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
    // Bit i of a cell: its pixel i (from the left) is marked.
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
        const int c0 = x0 / CELL_W, c1 = (x1 - 1) / CELL_W;
        for (int r = y0; r < y1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const int a = c == c0 ? x0 - c * CELL_W : 0, b = c == c1 ? x1 - c * CELL_W : CELL_W;
                cell[r][c] |= static_cast<uint8_t>((0xFFu >> (CELL_W - (b - a))) << a);
            }
        }
    }

    // The pixels of row y where two rows of 8-bit pixels differ. A cell is
    // one 64-bit word, compared at once: every present compares the whole
    // picture, and the page's memcmp goes four bytes at a time. Only a cell
    // that differs is looked at pixel by pixel.
    void mark_row_changes(int y, const uint8_t* now, const uint8_t* before) {
        static_assert(CELL_W == sizeof(uint64_t), "a cell is compared as one word");
        if (y < 0 || y >= h) return;
        for (int c = 0, x = 0; x < w; ++c, x += CELL_W) {
            const int n = w - x < CELL_W ? w - x : CELL_W;
            if (n == CELL_W) {
                uint64_t a, b;
                std::memcpy(&a, now + x, sizeof a);
                std::memcpy(&b, before + x, sizeof b);
                if (a == b) continue;
            }
            uint8_t bits = 0;
            for (int i = 0; i < n; ++i) bits |= static_cast<uint8_t>((now[x + i] != before[x + i]) << i);
            cell[y][c] |= bits;
        }
    }
};

// Rectangles (at most max_rects) that together cover every marked pixel:
// runs of marked rows, joined across gaps of up to ROW_GAP rows, each split
// into runs of marked columns joined across gaps of up to COL_GAP cells,
// from the first marked pixel of the run to its last (on the title's
// sliding window a quarter fewer pixels than whole cells). Once the room
// is used up, further pieces are merged into the last rectangle. Returns
// how many it wrote.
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
    auto row_marked = [&](int y) {
        for (int c = 0; c < cols; ++c)
            if (g.cell[y][c] != 0) return true;
        return false;
    };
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
            // From the lowest bit of the run's first cell to the highest
            // of its last.
            int lo = 0, hi = DirtyGrid::CELL_W - 1;
            while (!(any[c] >> lo & 1)) ++lo;
            while (!(any[end] >> hi & 1)) --hi;
            add(c * DirtyGrid::CELL_W + lo, first, end * DirtyGrid::CELL_W + hi + 1, last + 1);
            c = end + 1;
        }
        y = last + 1;
    }
    return n;
}
