// The tile sheet and the tile colours, checked on the forge's own output.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "forge.h"
#include "puzzle/match.h"
#include "tiles.h"

namespace {

// Where the game reads the sheet: these figures are the game's, not the
// forge's, so they are written out here.
constexpr int W = TILE_WIDTH, H = TILE_HEIGHT, PITCH_Y = TILE_ROW_PITCH, COLUMNS = 9;
constexpr int SHEET_W = 320, SHEET_H = 200, KINDS = TILE_KIND_COUNT;
// Each digit rectangle is taller than the pitch, so neighbours overlap by eight rows: digit 0
// covers sheet rows 12 to 35 and digit 1 rows 28 to 51, sharing 28 to 35.
constexpr int DIGITS_X = 303, DIGITS_Y = 12, DIGITS_PITCH = 16, DIGITS_W = 16, DIGITS_H = 24;
constexpr int ARROW_X = 280, ARROW_Y = 0, ARROW_W = 11, ARROW_H = 16;
// The tile picker shows the sheet left of the digits (x 0..302) as it is.
constexpr int PICKER_W = 303;
// Rows of a digit rectangle shared with no neighbour.
constexpr int OWN_FIRST = 8, OWN_ROWS = 8;

// One forged sheet with its palette, and the pixel tests the checks below are built from. Colour 0
// counts as transparent throughout.
struct Forged {
    std::vector<uint8_t> sheet = std::vector<uint8_t>(SHEET_W * SHEET_H);
    // 256 entries of three components, 0 to 63 each. Zeroed first, so an entry nobody fills reads
    // as black in luminance().
    std::array<uint8_t, 768> palette{};
    Forged() {
        // The grey ramp as the palette plan gives it: black to white.
        for (int i = 0; i < 16; ++i)
            palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i * 63 / 15);
        forge_tile_colours(palette.data());
        forge_tile_sheet(sheet.data());
    }
    uint8_t at(int x, int y) const { return sheet[y * SHEET_W + x]; }
    // Tiles lie nine to a row, counted from cell 0 at the top left: tile 10 is in column 1 of row
    // 1, so it starts at x = W, y = PITCH_Y.
    uint8_t tile(int t, int x, int y) const { return at((t % COLUMNS) * W + x, (t / COLUMNS) * PITCH_Y + y); }
    // The range test comes first, so a neighbour outside the cell counts as transparent and is
    // never read from the next tile.
    bool opaque(int t, int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H && tile(t, x, y) != 0; }
    // Brightness from 0 for black to 1 for full white: the three weights add up to 1 and 63 is the
    // largest component.
    double luminance(int c) const {
        return (0.299 * palette[c * 3] + 0.587 * palette[c * 3 + 1] + 0.114 * palette[c * 3 + 2]) / 63.0;
    }
    // Opaque pixels that touch a transparent one: the outline.
    bool edge(int t, int x, int y) const {
        // Only the four direct neighbours count; a pixel that meets transparency just at a corner
        // is treated as inner.
        return opaque(t, x, y) &&
               (!opaque(t, x - 1, y) || !opaque(t, x + 1, y) || !opaque(t, x, y - 1) || !opaque(t, x, y + 1));
    }
};

// Built on the first call and shared by the tests, which only read it.
const Forged& forged() {
    static const Forged f;
    return f;
}

// The families as the game's match table makes them: tiles joined by any
// row entry remove one another.
std::vector<std::set<int>> families_from_match_table() {
    // Disjoint sets over the tile numbers: each tile begins as its own root. Slot 0 is there only
    // so that tiles can index from 1.
    std::array<int, TILE_KIND_COUNT + 1> root{};
    for (int t = 0; t <= TILE_KIND_COUNT; ++t) root[t] = t;
    // Follows the links up to the set's root. It ends because the joining loop below links only
    // roots, which cannot make a longer cycle.
    auto find = [&root](int t) {
        while (root[t] != t) t = root[t];
        return t;
    };
    // Joining is transitive: if row 3 names 5 and row 5 names 8, then 3, 5 and 8 form one family
    // although row 3 never names 8. Zero entries in a row are skipped.
    for (int t = 1; t <= TILE_KIND_COUNT; ++t)
        for (int e : match_table[t])
            if (e != 0) root[find(e)] = find(t);
    std::vector<std::set<int>> families;
    // Maps a root to its place in families; -1 means that no member of that set has been met yet.
    std::array<int, TILE_KIND_COUNT + 1> index{};
    index.fill(-1);
    // Going up by tile number orders the families by their lowest member. A tile joined to no
    // other gets a family of its own.
    for (int t = 1; t <= TILE_KIND_COUNT; ++t) {
        const int r = find(t);
        if (index[r] < 0) {
            index[r] = static_cast<int>(families.size());
            families.emplace_back();
        }
        families[index[r]].insert(t);
    }
    return families;
}

// Shared opaque pixels divided by the pixels opaque in either tile, whatever their colours: 90
// shared out of 100 covered gives 0.9.
double mask_overlap(const Forged& f, int a, int b) {
    int both = 0, either = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            both += f.opaque(a, x, y) && f.opaque(b, x, y);
            either += f.opaque(a, x, y) || f.opaque(b, x, y);
        }
    // Two empty masks count as identical, which also avoids dividing by zero.
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

// The ramp most of a tile's pixels are drawn from.
int main_hue(const Forged& f, int t) {
    int count[HUE_COUNT] = {};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int c = f.tile(t, x, y);
            // The ramps follow one another, SHADE_COUNT entries each, so the division gives the
            // ramp: TILE_COLOUR_FIRST + SHADE_COUNT is shade 0 of ramp 1. Pixels outside the tile
            // colours are not counted.
            if (c >= TILE_COLOUR_FIRST && c <= TILE_COLOUR_LAST) ++count[(c - TILE_COLOUR_FIRST) / SHADE_COUNT];
        }
    // On a tie the lower ramp wins, and a tile without tile colours gives 0.
    int best = 0;
    for (int h = 1; h < HUE_COUNT; ++h)
        if (count[h] > count[best]) best = h;
    return best;
}

double colour_distance(const Forged& f, int a, int b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) {
        // The bytes are promoted to int before subtracting, so a negative difference does not
        // wrap.
        const double e = f.palette[a * 3 + k] - f.palette[b * 3 + k];
        d += e * e;
    }
    return std::sqrt(d);
}

}  // namespace

// ---- layout of the sheet ----

TEST(TileSheetLayout, EveryTileIsDrawnInsideATransparentMargin) {
    const Forged& f = forged();
    for (int t = 1; t <= KINDS; ++t) {
        SCOPED_TRACE("tile " + std::to_string(t));
        int opaque = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                opaque += f.opaque(t, x, y);
                if (x == 0 || y == 0 || x == W - 1 || y == H - 1) {
                    EXPECT_EQ(f.tile(t, x, y), 0) << "margin pixel " << x << "," << y;
                }
            }
        // A picture, not a speck: at least a quarter of its cell.
        EXPECT_GE(opaque, W * H / 4);
    }
}

TEST(TileSheetLayout, NothingIsDrawnOutsideTilesDigitsAndPointerCard) {
    const Forged& f = forged();
    auto in = [](int x, int y, int x0, int y0, int w, int h) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; };
    for (int y = 0; y < SHEET_H; ++y) {
        for (int x = 0; x < SHEET_W; ++x) {
            // The cell number holds only left of COLUMNS * W, which the next line checks. Cell 0
            // is no tile and has to stay blank, as do rows between H and the pitch.
            const int t = (y / PITCH_Y) * COLUMNS + x / W;
            const bool tile = x < COLUMNS * W && y % PITCH_Y < H && t >= 1;
            // Ten overlapping rectangles span 16 * 9 + 24 = 168 rows, sheet rows 12 to 179.
            const bool digits = in(x, y, DIGITS_X, DIGITS_Y, DIGITS_W, DIGITS_PITCH * 9 + DIGITS_H);
            // The card's X1 and Y1 are inclusive, hence the added ones.
            const bool pointer = in(x, y, POINTER_CARD_X0, 0, POINTER_CARD_X1 - POINTER_CARD_X0 + 1,
                                    POINTER_CARD_Y1 + 1);
            if (!tile && !digits && !pointer) {
                ASSERT_EQ(f.at(x, y), 0) << "stray pixel at " << x << "," << y;
            }
        }
    }
}

TEST(TileSheetLayout, UsesOnlyTileColoursAndTheGreyRamp) {
    const Forged& f = forged();
    for (int y = 0; y < SHEET_H; ++y)
        for (int x = 0; x < SHEET_W; ++x) {
            const int c = f.at(x, y);
            const bool tile_cell = x < COLUMNS * W;
            // Tiles keep to their own ramps; the pointer may use the greys.
            const bool allowed = (c >= TILE_COLOUR_FIRST && c <= TILE_COLOUR_LAST) || c == 0 || (!tile_cell && c <= 15);
            ASSERT_TRUE(allowed) << "colour " << c << " at " << x << "," << y;
        }
}

TEST(TileSheetLayout, OverwritesTheWholeBufferTheSameWayEveryRun) {
    // The shared sheet started as zeros and this one as 0xA5, so a pixel the forge failed to write
    // would differ between them.
    std::vector<uint8_t> dirty(SHEET_W * SHEET_H, 0xA5);
    forge_tile_sheet(dirty.data());
    EXPECT_EQ(dirty, forged().sheet);
}

TEST(TileSheetLayout, NoTwoTilesAreAlike) {
    const Forged& f = forged();
    for (int a = 1; a <= KINDS; ++a)
        for (int b = a + 1; b <= KINDS; ++b) {
            int differ = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) differ += f.tile(a, x, y) != f.tile(b, x, y);
            EXPECT_GE(differ, 5) << "tiles " << a << " and " << b;
        }
}

// ---- families ----

TEST(TileFamilies, ArtFamiliesAreTheMatchTableFamilies) {
    const auto families = families_from_match_table();
    // The families are disjoint, so with equal counts and each one equal to a whole art family
    // below, no art family is left over.
    ASSERT_EQ(families.size(), static_cast<size_t>(TILE_ART_FAMILY_COUNT));
    for (const auto& family : families) {
        const int art = tile_art_family(*family.begin());
        // Fatal, because -1 would index before the start of TILE_ART_FAMILIES.
        ASSERT_GE(art, 0);
        std::set<int> drawn(TILE_ART_FAMILIES[art].members,
                            TILE_ART_FAMILIES[art].members + TILE_ART_FAMILIES[art].count);
        EXPECT_EQ(drawn, family) << TILE_ART_FAMILIES[art].theme;
        // The member index has to lead back to the same tile in the family's list.
        for (int t : family) EXPECT_EQ(TILE_ART_FAMILIES[art].members[tile_art_member(t)], t);
    }
    // Numbers that are no tile must give -1, not some family.
    EXPECT_EQ(tile_art_family(0), -1);
    EXPECT_EQ(tile_art_family(72), -1);
}

TEST(TileFamilies, MembersShareOneSilhouetteAndFamiliesDiffer) {
    const Forged& f = forged();
    const auto families = families_from_match_table();
    for (const auto& family : families)
        for (int t : family)
            EXPECT_GE(mask_overlap(f, *family.begin(), t), 0.95) << "tile " << t << " strays from its family";
    // One member stands for each family here, which is enough because the loop above holds the
    // others close to its shape.
    for (size_t a = 0; a < families.size(); ++a)
        for (size_t b = a + 1; b < families.size(); ++b) {
            const int ta = *families[a].begin(), tb = *families[b].begin();
            EXPECT_LT(mask_overlap(f, ta, tb), 0.9) << "tiles " << ta << " and " << tb << " look alike";
        }
}

TEST(TileFamilies, MembersDifferInColourAndInTheirMark) {
    const Forged& f = forged();
    for (const auto& family : families_from_match_table()) {
        for (int a : family)
            for (int b : family) {
                // Takes each pair once and skips a tile paired with itself.
                if (b <= a) continue;
                SCOPED_TRACE("tiles " + std::to_string(a) + " and " + std::to_string(b));
                const int ha = main_hue(f, a), hb = main_hue(f, b);
                EXPECT_NE(ha, hb);
                // Both colours are taken at the same shade, so the distance measures the hues and
                // not a difference in lightness.
                EXPECT_GE(colour_distance(f, hue_colour(ha, 9), hue_colour(hb, 9)), 15.0);
                // Same shape and shading, so the shades only differ clearly
                // where the marks differ.
                int differ = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const int ca = f.tile(a, x, y), cb = f.tile(b, x, y);
                        // The remainder is the shade within the ramp, whichever hue it has.
                        // Transparent is -1, one step below the darkest shade, so a slight
                        // difference at the outline does not count: -1 against 1 is only 2.
                        const int sa = ca ? (ca - TILE_COLOUR_FIRST) % SHADE_COUNT : -1;
                        const int sb = cb ? (cb - TILE_COLOUR_FIRST) % SHADE_COUNT : -1;
                        differ += std::abs(sa - sb) >= 3;
                    }
                EXPECT_GE(differ, 4);
            }
    }
}

// ---- shading ----

TEST(TileShading, OutlinesAreDarkAndLightComesFromTheTopLeft) {
    const Forged& f = forged();
    for (int t = 1; t <= KINDS; ++t) {
        SCOPED_TRACE("tile " + std::to_string(t));
        // First pass: the centre of the opaque pixels. The light is judged around this point, not
        // the middle of the cell, so an off-centre picture is split fairly.
        double cx = 0, cy = 0, n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (f.opaque(t, x, y)) {
                    cx += x;
                    cy += y;
                    n += 1;
                }
        cx /= n;
        cy /= n;
        double lit = 0, shaded = 0, n_lit = 0, n_shaded = 0, inner = 0, n_inner = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!f.opaque(t, x, y)) continue;
                const double l = f.luminance(f.tile(t, x, y));
                // Outline pixels are checked alone and kept out of the averages, which they would
                // darken.
                if (f.edge(t, x, y)) {
                    EXPECT_LT(l, 0.2) << "outline pixel " << x << "," << y;
                    continue;
                }
                inner += l;
                n_inner += 1;
                // Splits the body along a diagonal through its centre, with offsets scaled to the
                // cell. A pixel a quarter cell left and an eighth down gives -0.25 + 0.125, below
                // zero, so it is on the lit side.
                if ((x - cx) / W + (y - cy) / H < 0) {
                    lit += l;
                    n_lit += 1;
                } else {
                    shaded += l;
                    n_shaded += 1;
                }
            }
        // A half without inner pixels makes 0/0, which is not a number; the comparison is then
        // false and the test fails.
        EXPECT_GT(lit / n_lit, shaded / n_shaded);
        EXPECT_GT(inner / n_inner, 0.35) << "the body is too dark to read";
    }
}

TEST(TilePalette, FillsOnlyTheTileEntriesWithRisingRamps) {
    std::array<uint8_t, 768> palette;
    // 0xEE is 238, above the 6-bit limit, so it shows both kinds of error: a foreign entry that
    // was changed and a tile entry that was never written.
    palette.fill(0xEE);
    forge_tile_colours(palette.data());
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) {
            const uint8_t v = palette[i * 3 + k];
            if (i < TILE_COLOUR_FIRST || i > TILE_COLOUR_LAST) {
                ASSERT_EQ(v, 0xEE) << "entry " << i << " is not ours";
            } else {
                ASSERT_LE(v, 63) << "entry " << i << " is not 6-bit";
            }
        }
    const Forged& f = forged();
    // Starts at shade 1 since each shade is compared with the one before; equal neighbours fail
    // too.
    for (int h = 0; h < HUE_COUNT; ++h)
        for (int s = 1; s < SHADE_COUNT; ++s)
            EXPECT_GT(f.luminance(hue_colour(h, s)), f.luminance(hue_colour(h, s - 1)))
                << "ramp " << h << " shade " << s;
}

// ---- digits and pointer ----

TEST(DigitSprites, SharedRowsAreTheSameFieldForEveryDigit) {
    const Forged& f = forged();
    auto px = [&f](int d, int x, int y) { return f.at(DIGITS_X + x, DIGITS_Y + DIGITS_PITCH * d + y); };
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE("digit " + std::to_string(d));
        int glyph = 0;
        double brightest = 0;
        for (int y = 0; y < DIGITS_H; ++y)
            for (int x = 0; x < DIGITS_W; ++x) {
                const int c = px(d, x, y);
                // Rows 0 to 7 and 16 to 23 are also rows of a neighbouring rectangle: row 16 of
                // digit 0 is row 0 of digit 1. Anything but plain background there would show up
                // in both digits.
                const bool band = y < OWN_FIRST || y >= OWN_FIRST + OWN_ROWS;
                if (band) {
                    ASSERT_EQ(c, DIGIT_BACKGROUND_COLOUR) << "band pixel " << x << "," << y;
                } else {
                    ASSERT_NE(c, 0) << "digits are drawn opaque: no holes";
                    glyph += c != DIGIT_BACKGROUND_COLOUR;
                    brightest = std::max(brightest, f.luminance(c));
                }
            }
        EXPECT_GE(glyph, 16);
        EXPECT_GT(brightest - f.luminance(DIGIT_BACKGROUND_COLOUR), 0.5);
    }
    // Only the rows a digit has to itself are compared, as the bands were just found equal.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            int differ = 0;
            for (int y = OWN_FIRST; y < OWN_FIRST + OWN_ROWS; ++y)
                for (int x = 0; x < DIGITS_W; ++x) differ += px(a, x, y) != px(b, x, y);
            EXPECT_GE(differ, 4) << "digits " << a << " and " << b;
        }
}

TEST(PointerSprite, IsALightArrowWithADarkOutlineAndHotspotTopLeft) {
    const Forged& f = forged();
    // Reads as empty outside the arrow's rectangle. The card's frame lies right beside it in the
    // sheet, and without this limit an arrow pixel at the rectangle's side would not count as
    // outline.
    auto px = [&f](int x, int y) {
        return x < 0 || y < 0 || x >= ARROW_W || y >= ARROW_H ? 0 : f.at(ARROW_X + x, ARROW_Y + y);
    };
    EXPECT_NE(px(0, 0), 0) << "the hotspot pixel must show";
    // Two colours only: a dark outline all round a light fill.
    int fill = 0;
    for (int y = 0; y < ARROW_H; ++y)
        for (int x = 0; x < ARROW_W; ++x) {
            const int c = px(x, y);
            if (c == 0) continue;
            const double l = f.luminance(c);
            EXPECT_TRUE(l < 0.25 || l > 0.8) << "muddy colour at " << x << "," << y;
            // Any pixel beside an empty one must be dark, so the light fill never reaches the
            // background directly.
            const bool border = !px(x - 1, y) || !px(x + 1, y) || !px(x, y - 1) || !px(x, y + 1);
            if (border) {
                EXPECT_LT(l, 0.25) << "outline at " << x << "," << y;
            }
            fill += l > 0.8;
        }
    EXPECT_GE(fill, 30);
}

// The picker shows the stored pointer too: loose on black it would pass
// for a second, dead pointer. It has to sit framed on its card, with the
// card's label below, all inside the part of the picker that takes no
// click (right of the tile cells) and left of the hidden digits.
TEST(PointerSprite, SitsFramedOnALabelledCardInThePicker) {
    const Forged& f = forged();
    int open = 0, first_open = -1;
    // The scan takes in one column on each side and one row below. There is no row above to check,
    // as the arrow starts at the top of the sheet.
    for (int y = ARROW_Y; y <= ARROW_Y + ARROW_H; ++y)
        for (int x = ARROW_X - 1; x <= ARROW_X + ARROW_W; ++x) {
            const bool ring = y == ARROW_Y + ARROW_H || x == ARROW_X - 1 || x == ARROW_X + ARROW_W;
            // The increment is reached only for an empty ring pixel, so open counts every gap
            // while first_open keeps just the first, packed as y * 320 + x for the message.
            if (ring && f.at(x, y) == 0 && open++ == 0) first_open = y * SHEET_W + x;
        }
    EXPECT_EQ(open, 0) << "the pointer's rectangle is open to the black at (" << first_open % SHEET_W << ", "
                       << first_open / SHEET_W << ")";
    // The card may start right where the tile columns end, and its last column must be 302 or
    // less.
    EXPECT_GE(POINTER_CARD_X0, COLUMNS * W);
    EXPECT_LT(POINTER_CARD_X1, PICKER_W);
    // The label: light pixels on the card below the sprite's frame.
    int label = 0;
    // Begins one row below the frame row and leaves out the card's outermost columns and last row,
    // so a light border there cannot pass for label text.
    for (int y = ARROW_Y + ARROW_H + 1; y < POINTER_CARD_Y1; ++y)
        for (int x = POINTER_CARD_X0 + 1; x < POINTER_CARD_X1; ++x) label += f.luminance(f.at(x, y)) > 0.8;
    EXPECT_GE(label, 20);
}
