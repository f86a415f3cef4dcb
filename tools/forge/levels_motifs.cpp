// Goal fields: a picture or pattern of tiles for every level. A motif gives
// each of the 36 cells a class; the level's palette turns classes into
// tiles, taken from the tile families so that related tiles sit together.
#include "levels.h"

#include <array>
#include <cstdlib>

const TileFamily TILE_FAMILIES[TILE_FAMILY_COUNT] = {
    {5, {1, 2, 3, 4, 5}},
    {8, {6, 8, 15, 28, 37, 46, 55, 64}},
    {8, {7, 10, 13, 16, 17, 19, 22, 25}},
    {5, {9, 12, 18, 21, 24}},
    {10, {11, 14, 20, 23, 26, 31, 40, 49, 58, 67}},
    {5, {27, 36, 45, 54, 63}},
    {5, {29, 38, 47, 56, 65}},
    {5, {30, 39, 48, 57, 66}},
    {5, {32, 41, 50, 59, 68}},
    {5, {33, 42, 51, 60, 69}},
    {5, {34, 43, 52, 61, 70}},
    {5, {35, 44, 53, 62, 71}},
};

namespace {

using Grid = std::array<std::array<uint8_t, 6>, 6>;  // [row][col] class

// Drawn motifs: '.' is the background (class 0), digits are classes.
struct Drawn {
    const char* rows[6];
};

const Drawn DRAWN[] = {
    {{"11..11", "111111", "111111", ".1111.", "..11..", "......"}},  // heart
    {{".1111.", "121121", "111111", "121121", "112211", ".1111."}},  // smiling face
    {{"..11..", ".1111.", "111111", "..11..", "..11..", "..11.."}},  // arrow
    {{"..11..", ".1111.", "111111", ".2222.", ".2332.", ".2332."}},  // house
    {{"..11..", ".1111.", "111111", ".1111.", "..22..", "..22.."}},  // fir tree
    {{".1111.", "121121", "111111", "..33..", "..33..", ".3333."}},  // mushroom
    {{"111111", "111111", ".1111.", "..11..", "..11..", ".1111."}},  // goblet
    {{"......", "1.11.1", "111111", "121121", "111111", "......"}},  // crown
    {{"..1...", "..11..", "..111.", "..1...", "222222", ".2222."}},  // sailing boat
    {{"111111", ".1221.", "..22..", "..11..", ".1221.", "111111"}},  // hourglass
    {{"1....1", "11..11", "111111", "121121", "111111", ".1331."}},  // cat
    {{"..11..", ".1221.", ".1221.", "..11..", "..33..", ".3333."}},  // flower
    {{"1....1", ".1..1.", "..22..", "..22..", ".1..1.", "1....1"}},  // sparkle
    {{"..11..", "..11..", "111111", "111111", "..11..", "..11.."}},  // plus
    {{"111111", "....11", "...11.", "..11..", ".11...", "111111"}},  // Z
    {{"111111", "11....", "11111.", "11....", "11....", "111111"}},  // E
    {{"11....", "11....", "11....", "11....", "111111", "111111"}},  // L
    {{"111111", "111111", "..11..", "..11..", "..11..", "..11.."}},  // T
    {{".1111.", "11..11", "11..11", "11..11", "11..11", ".1111."}},  // O
    {{"11..11", ".1111.", "..11..", "..11..", ".1111.", "11..11"}},  // X
};
constexpr int DRAWN_COUNT = sizeof(DRAWN) / sizeof(DRAWN[0]);

// Computed patterns: class of cell (col c, row r), both 0..5.
int pattern_class(int kind, int c, int r) {
    const int dc = std::abs(2 * c - 5), dr = std::abs(2 * r - 5);  // 1, 3, 5
    switch (kind) {
    case 0: return (c + r) % 2;                                           // checkerboard
    case 1: return 2 - (dc > dr ? dc : dr) / 2;                           // rings
    case 2: return ((dc + dr) / 2 - 1) % 3;                               // diamond
    case 3: return r / 2;                                                 // three bands
    case 4: return (c + r) % 3;                                           // diagonal stripes
    case 5: return (c / 2 + r / 2) % 2;                                   // big checkerboard
    case 6: return (c / 3) * 2 + r / 3;                                   // quadrants
    case 7: return (c == r || c == 5 - r) ? 1 : ((dc + dr) < 6 ? 2 : 0);  // saltire
    case 8: return (r + (c < 3 ? c : 5 - c)) % 3;                         // chevrons
    case 9: return (dc == 5 || dr == 5) ? 0 : 1 + (c + r) % 2;            // framed checks
    case 10: {                                                            // pinwheel
        const int q = (c < 3 ? 0 : 1) + (r < 3 ? 0 : 2);
        const int lc = c % 3, lr = r % 3;
        const bool upper = (q == 0 || q == 3) ? lc > lr : lc < lr;
        return upper ? 1 + (q == 0 || q == 3) : 0;
    }
    case 11: return ((r % 2 == 0 ? c : c + 1) / 2) % 2 + 2 * (r / 3);                // bricks
    case 12: return (dc <= 1 || dr <= 1) ? 1 + ((dc + dr) <= 2) : 0;                 // cross with heart
    case 13: return (dc + dr <= 4) ? 1 + (dc + dr <= 2) : (c + r) % 2 == 0 ? 3 : 0;  // gem on checks
    case 14: return r % 2 == 0 ? (c % 2) : 2 + (c % 2 == 0);                         // woven
    case 15: return (dc + dr) >= 8 ? 2 : ((dc + dr) / 2) % 2;                        // ripples with corners
    }
    return 0;
}
constexpr int PATTERN_COUNT = 16;

// Motif kinds in the order the levels meet them, simple shapes first.
// Values below PATTERN_COUNT are patterns, the rest drawn motifs.
constexpr int D = PATTERN_COUNT;
const int MOTIF_ORDER[] = {
    D + 0, 0, D + 13, 1,  D + 2, 3,  D + 4,  2,  D + 14, 5,  D + 1,  4,  D + 15, 6,  D + 3, 7,      D + 16, 8,
    D + 5, 9, D + 17, 10, D + 6, 11, D + 18, 12, D + 7,  13, D + 19, 14, D + 8,  15, D + 9, D + 10, D + 11, D + 12,
};
constexpr int ORDER_COUNT = sizeof(MOTIF_ORDER) / sizeof(MOTIF_ORDER[0]);

Grid motif_grid(int kind) {
    Grid g{};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            if (kind < PATTERN_COUNT) {
                g[r][c] = static_cast<uint8_t>(pattern_class(kind, c, r));
            } else {
                const char ch = DRAWN[kind - PATTERN_COUNT].rows[r][c];
                g[r][c] = static_cast<uint8_t>(ch == '.' ? 0 : ch - '0');
            }
        }
    return g;
}

// Quarter turns and a mirror, so a motif met again looks new; letters and
// pictures keep their upright form.
Grid transformed(const Grid& g, int turns, bool mirror) {
    Grid out = g;
    for (int t = 0; t < turns; ++t) {
        Grid next{};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) next[r][c] = out[5 - c][r];
        out = next;
    }
    if (mirror)
        for (auto& row : out)
            for (int c = 0; c < 3; ++c) std::swap(row[c], row[5 - c]);
    return out;
}

}  // namespace

void forge_level_goal(int level, uint8_t* goal) {
    for (int i = 0; i < 64; ++i) goal[i] = 0;
    if (level < 0 || level >= FORGE_LEVEL_COUNT) return;
    LevelRng rng{0x5EED0000ull + static_cast<uint64_t>(level) * 7919u};

    const int kind = MOTIF_ORDER[level % ORDER_COUNT];
    const int round = level / ORDER_COUNT;
    Grid g = motif_grid(kind);
    if (kind < PATTERN_COUNT)
        g = transformed(g, (round + level) % 4, (level / 3) % 2 == 1);
    else if (round % 2 == 1)
        g = transformed(g, 0, true);

    int classes = 0;
    for (const auto& row : g)
        for (uint8_t k : row) classes = k + 1 > classes ? k + 1 : classes;

    // Families in a level-specific order; no two classes share a tile.
    int order[TILE_FAMILY_COUNT];
    for (int i = 0; i < TILE_FAMILY_COUNT; ++i) order[i] = i;
    for (int i = TILE_FAMILY_COUNT - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);

    // Drawn motifs on an empty board now and then in the first rounds: the
    // shape stands out and fewer tiles ease the start.
    const bool empty_background = kind >= PATTERN_COUNT && level < 40 && level % 4 == 0;
    // Rings, diamonds and ripples shade through one family; other motifs
    // set their parts apart by family.
    const bool shaded = kind == 1 || kind == 2 || kind == 15;

    uint8_t tile_of[10] = {};
    const TileFamily& main_family = TILE_FAMILIES[order[0]];
    const int start = rng.below(main_family.size);
    for (int k = 0; k < classes; ++k) {
        if (k == 0 && empty_background) continue;
        if (shaded) {
            // Class 0 from a contrasting family when a shade would run out.
            if (k == 0 && classes > main_family.size - 1) {
                const TileFamily& f = TILE_FAMILIES[order[1]];
                tile_of[k] = f.tiles[rng.below(f.size)];
            } else {
                tile_of[k] = main_family.tiles[(start + k) % main_family.size];
            }
        } else {
            const TileFamily& f = TILE_FAMILIES[order[k % TILE_FAMILY_COUNT]];
            tile_of[k] = f.tiles[rng.below(f.size)];
        }
    }
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) goal[(c + 1) * 8 + (r + 1)] = tile_of[g[r][c]];
}
