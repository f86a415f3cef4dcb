// Crisp scaling of the picture to the letterbox: every output pixel takes
// the source pixels it covers by area, so inside a source pixel it is that
// pixel's colour and only the one output pixel on a boundary is a blend of
// the two neighbours. It looks like a large nearest-neighbour prescale
// followed by a smooth scale, at the cost of one pass. No SDL types.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

// Per output coordinate: the source index and the share (0..256) of that
// source pixel; the rest comes from the next one.
struct ScaleAxis {
    std::vector<int> index;
    std::vector<uint16_t> share;
};

inline void scale_axis_build(int src, int dst, ScaleAxis& axis) {
    axis.index.assign(static_cast<size_t>(dst), 0);
    axis.share.assign(static_cast<size_t>(dst), 256);
    if (src <= 0 || dst <= 0) return;
    for (int x = 0; x < dst; ++x) {
        // The output pixel covers [a, b) of the source, in units of 1/dst.
        const int64_t a = static_cast<int64_t>(x) * src;
        const int64_t b = a + src;
        int64_t i = a / dst;
        uint16_t share = 256;
        if (src > dst) {
            i = (a + b) / 2 / dst;  // shrinking: nearest pixel
        } else {
            const int64_t boundary = (i + 1) * dst;
            if (boundary < b && i + 1 < src) share = static_cast<uint16_t>((boundary - a) * 256 / src);
        }
        axis.index[static_cast<size_t>(x)] = static_cast<int>(i < src ? i : src - 1);
        axis.share[static_cast<size_t>(x)] = share;
    }
}

inline uint32_t blend_argb(uint32_t p, uint32_t q, uint32_t share) {
    const uint32_t rest = 256 - share;
    const uint32_t rb = ((p & 0xFF00FFu) * share + (q & 0xFF00FFu) * rest) >> 8 & 0xFF00FFu;
    const uint32_t g = ((p & 0x00FF00u) * share + (q & 0x00FF00u) * rest) >> 8 & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

struct SharpScaler {
    int src_w = 0, src_h = 0, dst_w = 0, dst_h = 0;
    ScaleAxis cols, rows;
    std::vector<uint32_t> wide;  // source rows scaled across

    // src: src_w x src_h opaque ARGB pixels; dst: dst_w x dst_h with a row
    // pitch of dst_pitch pixels.
    void run(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_pitch) {
        run_rect(src, sw, sh, dst, dw, dh, dst_pitch, 0, 0, sw - 1, sh - 1);
    }

    // As run, but only the output pixels that the source rectangle
    // x0..x1, y0..y1 (inclusive) reaches are written, exactly as run writes
    // them; the rest of dst keeps what a previous run wrote there. Returns
    // the output rectangle written (empty when none).
    struct Area {
        int x, y, w, h;
    };
    Area run_rect(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_pitch, int x0, int y0,
                  int x1, int y1) {
        Area written{0, 0, 0, 0};
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return written;
        if (sw != src_w || dw != dst_w) scale_axis_build(sw, dw, cols);
        if (sh != src_h || dh != dst_h) scale_axis_build(sh, dh, rows);
        src_w = sw, src_h = sh, dst_w = dw, dst_h = dh;
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 >= sw ? sw - 1 : x1;
        y1 = y1 >= sh ? sh - 1 : y1;
        if (x0 > x1 || y0 > y1) return written;
        const Span across = reached(cols, dw, x0, x1);
        const Span down = reached(rows, dh, y0, y1);
        if (across.first > across.last || down.first > down.last) return written;
        wide.resize(static_cast<size_t>(sh) * static_cast<size_t>(dw));
        // An output pixel blends source pixels i and i + 1, so the source
        // rows beside the range are needed too.
        const int wide_first = y0 > 0 ? y0 - 1 : 0;
        const int wide_last = y1 + 1 < sh ? y1 + 1 : y1;
        for (int y = wide_first; y <= wide_last; ++y) {
            const uint32_t* in = src + static_cast<size_t>(y) * sw;
            uint32_t* out = wide.data() + static_cast<size_t>(y) * dw;
            for (int x = across.first; x <= across.last; ++x) {
                const int i = cols.index[static_cast<size_t>(x)];
                const uint16_t s = cols.share[static_cast<size_t>(x)];
                out[x] = s == 256 ? in[i] : blend_argb(in[i], in[i + 1], s);
            }
        }
        const size_t n = static_cast<size_t>(across.last - across.first + 1);
        for (int y = down.first; y <= down.last; ++y) {
            const int i = rows.index[static_cast<size_t>(y)];
            const uint16_t s = rows.share[static_cast<size_t>(y)];
            const uint32_t* top = wide.data() + static_cast<size_t>(i) * dw + across.first;
            uint32_t* out = dst + static_cast<size_t>(y) * dst_pitch + across.first;
            if (s == 256) {
                std::memcpy(out, top, n * sizeof(uint32_t));
                continue;
            }
            const uint32_t* bottom = top + dw;
            for (size_t x = 0; x < n; ++x) out[x] = blend_argb(top[x], bottom[x], s);
        }
        return {across.first, down.first, across.last - across.first + 1, down.last - down.first + 1};
    }

private:
    struct Span {
        int first, last;
    };
    // The output coordinates whose pixel takes a share of a source index in
    // first..last; the axis is monotonic, so they form one run.
    static Span reached(const ScaleAxis& axis, int dst, int first, int last) {
        Span span{0, -1};
        for (int o = 0; o < dst; ++o) {
            const int i = axis.index[static_cast<size_t>(o)];
            const bool blends = axis.share[static_cast<size_t>(o)] != 256;
            if (!((i >= first && i <= last) || (blends && i + 1 >= first && i + 1 <= last))) continue;
            if (span.last < span.first) span.first = o;
            span.last = o;
        }
        return span;
    }
};
