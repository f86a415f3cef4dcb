// Tile pictures: a shape rendered into 31x24 pixels with outline, seams,
// shading and the member's inner mark; and the whole tile sheet.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "forge.h"
#include "tiles.h"
#include "tiles_shapes.h"

namespace {

// Indexed by family number, so the order must match TILE_ART_FAMILIES: the shape comes from here
// and the colours from there. A slot left out would be a null pointer, which both drawing
// functions dereference.
const TileShape* const FAMILY_SHAPE[TILE_ART_FAMILY_COUNT] = {
    &SHAPE_HEART, &SHAPE_GEM,  &SHAPE_STAR, &SHAPE_PLANET, &SHAPE_FLOWER, &SHAPE_SHIELD,
    &SHAPE_FISH,  &SHAPE_LEAF, &SHAPE_DROP, &SHAPE_MOON,   &SHAPE_CUBE,   &SHAPE_CROWN,
};

// Inner marks, one per member index: the second way, beside colour, to
// tell the members of a family apart.
constexpr int MARK_SIZE = 5;
// Read as MARKS[member][row][column]. The ten entries cover the largest family, so a member index
// below its family's count always finds a glyph.
const char* const MARKS[TILE_ART_FAMILY_MAX][MARK_SIZE] = {
    {".###.", "#####", "#####", "#####", ".###."},  // dot
    {".###.", "#...#", "#...#", "#...#", ".###."},  // ring
    {"..#..", "..#..", "#####", "..#..", "..#.."},  // plus
    {"..#..", ".###.", ".###.", "#####", "....."},  // triangle
    {"..#..", ".###.", "#####", ".###.", "..#.."},  // diamond
    {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // cross
    {"#####", "#...#", "#...#", "#...#", "#####"},  // square
    {"#####", ".....", "#####", ".....", "#####"},  // bars
    {"##.##", "##.##", ".....", "##.##", "##.##"},  // four dots
    {"#.#.#", ".###.", "#####", ".###.", "#.#.#"},  // sun
};

constexpr int W = SHEET_CELL_WIDTH, H = SHEET_CELL_HEIGHT;
// Sixteen samples in all, so the half-covered threshold below is eight.
constexpr int SUB = 4;  // samples per pixel and axis

// The layers of one picture between the passes. Part 0 means outside the shape; sample() fills
// every cell, then outline() and mark() change only the shades.
struct Work {
    uint8_t part[H][W];
    int8_t hue[H][W];
    int8_t shade[H][W];
};

// Beyond the cell counts as empty, so a shape that touches the cell's border still gets its
// outline there.
int part_of(const Work& w, int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) return 0;
    return w.part[y][x];
}

// A fixed shade wins, then the glint, then the light. Shade 0 is left to the outline and 14 and 15
// to glints, so plain light gives 1..13. Light 0.6 at the cell's centre gives 1 + round(7.2) = 8;
// in the top left corner it rises to 0.74 and gives 10.
int shade_of(const TileSurface& s, float x, float y) {
    if (s.shade >= 0) return s.shade;
    if (s.glint > 0.80f) return 15;
    if (s.glint > 0.50f) return 14;
    // The whole picture darkens gently away from the light.
    const float light = s.light + 0.07f * ((15.5f - x) / 15.5f + (12.0f - y) / 12.0f);
    const int shade = 1 + static_cast<int>(std::lround(std::clamp(light, 0.0f, 1.0f) * 12.0f));
    return std::clamp(shade, 1, 13);
}

// Each pixel takes the part that most of its samples hit, and is lit once at the mean position of
// those samples. Parts, hues and shades are all set here, so this pass has to run before the
// others.
void sample(const TileShape& shape, int hue, Work& w) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int count[16] = {};
            float sum_x[16] = {}, sum_y[16] = {};
            int inside = 0;
            for (int j = 0; j < SUB; ++j) {
                for (int i = 0; i < SUB; ++i) {
                    // Samples sit in the middle of their sub-squares, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    const float sx = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / SUB;
                    const float sy = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / SUB;
                    // The mask keeps the part number within the 16 counters.
                    const int p = shape.part_at(sx, sy) & 15;
                    if (p == 0) continue;
                    ++inside;
                    ++count[p];
                    sum_x[p] += sx;
                    sum_y[p] += sy;
                }
            }
            w.part[y][x] = 0;
            w.hue[y][x] = static_cast<int8_t>(hue);
            w.shade[y][x] = 0;
            // Seven samples of sixteen leave the pixel transparent, eight fill it.
            if (inside * 2 < SUB * SUB) continue;
            int best = 1;
            // On a tie the higher part number wins: eight samples each of parts 2 and 5 give 5. At
            // least eight samples are inside by now, so the winner's count is never zero in the
            // divisions below.
            for (int p = 1; p < 16; ++p)
                if (count[p] >= count[best]) best = p;
            // Light the part where its samples are, so rim pixels are lit as rim.
            const float cx = sum_x[best] / static_cast<float>(count[best]);
            const float cy = sum_y[best] / static_cast<float>(count[best]);
            const TileSurface s = shape.surface_at(best, cx, cy, hue);
            w.part[y][x] = static_cast<uint8_t>(best);
            // A surface may bring its own colour; -1 keeps the member's.
            if (s.hue >= 0) w.hue[y][x] = s.hue;
            w.shade[y][x] = static_cast<int8_t>(shade_of(s, cx, cy));
        }
    }
}

// The outline is drawn on the shape's own rim pixels, so the silhouette does not grow. Only the
// shades change; the parts stay as sampled for the passes after this one.
void outline(const TileShape& shape, Work& w) {
    static const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
    int8_t result[H][W];
    std::memcpy(result, w.shade, sizeof result);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int p = w.part[y][x];
            if (p == 0) continue;
            for (int k = 0; k < 4; ++k) {
                const int q = part_of(w, x + DX[k], y + DY[k]);
                // An empty neighbour settles the pixel at shade 0, even if a seam was found in an
                // earlier direction.
                if (q == 0) {
                    result[y][x] = 0;
                    break;
                }
                // Only the lower-numbered side of a border darkens, which keeps a seam one pixel
                // wide. With bit 3 set in seam_parts, a part 2 pixel beside part 3 drops to shade
                // 1 while the part 3 pixel keeps its own.
                if (q > p && (shape.seam_parts >> q & 1))
                    result[y][x] = static_cast<int8_t>(std::min<int>(result[y][x], 1));
            }
        }
    }
    std::memcpy(w.shade, result, sizeof result);
}

bool light_hue(int hue) { return hue == HUE_YELLOW || hue == HUE_LIME || hue == HUE_SILVER; }

// A raised mark: light strokes with a shadow down and to the right; on the
// light colours plain dark strokes read better.
void mark(const TileShape& shape, int member, Work& w) {
    const char* const* glyph = MARKS[member];
    // Positions off the glyph read as blank, so the shadow test may look up and left of the first
    // row and column.
    auto on = [glyph](int i, int j) {
        return i >= 0 && j >= 0 && i < MARK_SIZE && j < MARK_SIZE && glyph[j][i] == '#';
    };
    // The hue is taken from the picture at the mark's centre, since a surface may have replaced
    // the member's colour there. One answer serves the whole mark, and that centre has to lie
    // inside the cell.
    const bool dark = light_hue(w.hue[shape.mark_y + 2][shape.mark_x + 2]);
    // One row and column more than the glyph, for the shadow: a stroke at (4, 4) casts it on (5,
    // 5).
    for (int j = 0; j <= MARK_SIZE; ++j) {
        for (int i = 0; i <= MARK_SIZE; ++i) {
            const int x = shape.mark_x + i, y = shape.mark_y + j;
            if (x >= W || y >= H || w.part[y][x] == 0) continue;
            if (on(i, j))
                w.shade[y][x] = dark ? 1 : 15;
            else if (!dark && (on(i - 1, j - 1) || on(i - 1, j) || on(i, j - 1)))
                w.shade[y][x] = 2;
        }
    }
}

}  // namespace

// An unknown family or member, such as the -1 from a failed lookup, leaves the picture fully
// transparent. The mark comes last so that seams beneath it do not cut its strokes.
void draw_tile_image(int family, int member, TileImage& out) {
    std::memset(&out, 0, sizeof out);
    if (family < 0 || family >= TILE_ART_FAMILY_COUNT || member < 0 || member >= TILE_ART_FAMILIES[family].count)
        return;
    const TileShape& shape = *FAMILY_SHAPE[family];
    Work w;
    sample(shape, TILE_ART_FAMILIES[family].hues[member], w);
    outline(shape, w);
    mark(shape, member, w);
    // Transparency follows the part, not the shade: shade 0 is a real colour, 48 for red, and must
    // not be taken for index 0.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (w.part[y][x] != 0) out.pixel[y][x] = hue_colour(w.hue[y][x], w.shade[y][x]);
}

// Works like sample() and outline(), but on buffers of any size. The result holds size * size
// bytes even when the arguments are refused; it is then all transparent.
std::vector<uint8_t> draw_tile_picture(int family, int member, int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size, 0);
    if (size < 8 || family < 0 || family >= TILE_ART_FAMILY_COUNT || member < 0 ||
        member >= TILE_ART_FAMILIES[family].count)
        return out;
    const TileShape& shape = *FAMILY_SHAPE[family];
    const int hue = TILE_ART_FAMILIES[family].hues[member];
    // Cell coordinates of a pixel's samples: the shapes keep two columns
    // clear on either side of the cell, so its columns 2..29 fill the
    // picture inside the margin, centred up and down.
    const float scale = static_cast<float>(size - 2) / (W - 4);
    // For size 32 the scale is 30 / 27 = 1.11 and left is -1.22, so cell column 2 lands on x = 1
    // and column 29 on x = 31.
    const float left = 1.0f - 2.0f * scale;
    const float top = (static_cast<float>(size) - H * scale) / 2.0f;
    std::vector<int> part(out.size(), 0), shade(out.size(), 0), tone(out.size(), hue);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int count[16] = {};
            float sum_x[16] = {}, sum_y[16] = {};
            int inside = 0;
            for (int j = 0; j < SUB; ++j)
                for (int i = 0; i < SUB; ++i) {
                    // Pixels are mapped back into cell units, so the shapes and shade_of() see the
                    // same coordinates at every size.
                    const float sx = (static_cast<float>(x) + (i + 0.5f) / SUB - left) / scale;
                    const float sy = (static_cast<float>(y) + (j + 0.5f) / SUB - top) / scale;
                    const int p = shape.part_at(sx, sy) & 15;
                    if (p == 0) continue;
                    ++inside;
                    ++count[p];
                    sum_x[p] += sx;
                    sum_y[p] += sy;
                }
            if (inside * 2 < SUB * SUB) continue;
            int best = 1;
            for (int p = 1; p < 16; ++p)
                if (count[p] >= count[best]) best = p;
            const float cx = sum_x[best] / static_cast<float>(count[best]);
            const float cy = sum_y[best] / static_cast<float>(count[best]);
            const TileSurface surface = shape.surface_at(best, cx, cy, hue);
            const size_t k = static_cast<size_t>(y) * size + x;
            part[k] = best;
            if (surface.hue >= 0) tone[k] = surface.hue;
            shade[k] = shade_of(surface, cx, cy);
        }
    // The outline grows with the picture, so it stays a line at every size.
    const int rim = std::max(1, size / 40);
    const auto part_at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size || y >= size ? 0 : part[static_cast<size_t>(y) * size + x];
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t k = static_cast<size_t>(y) * size + x;
            if (part[k] == 0) continue;
            bool edge = false, seam = false;
            // The outline looks up to `rim` pixels away, a seam only at the direct neighbours, so
            // seams stay one pixel wide in large pictures too.
            for (int d = 1; d <= rim && !edge; ++d)
                for (const auto& [dx, dy] : {std::pair{-d, 0}, std::pair{d, 0}, std::pair{0, -d}, std::pair{0, d}}) {
                    const int q = part_at(x + dx, y + dy);
                    edge = edge || q == 0;
                    seam = seam || (d == 1 && q > part[k] && (shape.seam_parts >> q & 1));
                }
            const int s = edge ? 0 : (seam ? std::min(shade[k], 1) : shade[k]);
            out[k] = hue_colour(tone[k], s);
        }
    return out;
}

// The buffer must hold SHEET_SIZE bytes. Tiles count from 1, so the first cell stays empty. Tile
// 71 goes to column 8, row 7, at (248, 175); the tiles thus end at x = 278, left of the pointer
// and the digits.
void forge_tile_sheet(uint8_t* sheet) {
    std::memset(sheet, 0, SHEET_SIZE);
    for (int t = 1; t <= SHEET_TILE_KINDS; ++t) {
        TileImage image;
        draw_tile_image(tile_art_family(t), tile_art_member(t), image);
        const int x0 = (t % SHEET_TILE_COLUMNS) * SHEET_CELL_WIDTH;
        const int y0 = (t / SHEET_TILE_COLUMNS) * SHEET_CELL_PITCH_Y;
        for (int y = 0; y < H; ++y) std::memcpy(sheet + (y0 + y) * SHEET_WIDTH + x0, image.pixel[y], W);
    }
    draw_digit_sprites(sheet);
    draw_pointer(sheet);
}
