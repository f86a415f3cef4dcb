// The text font: every glyph reads as itself, and the lines of every screen
// keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/highscore.h"
#include "editor/editor.h"
#include "forge_output.h"
#include "gfx/screen.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "text_scene.h"

namespace {

using Glyph = std::array<uint8_t, 8>;  // row bytes, bit k = column k

Glyph glyph_of(const forge_test::Bytes& font, int code) {
    Glyph g{};
    for (int row = 0; row < 8; ++row) g[row] = font[code * 8 + row];
    return g;
}

bool ink(const Glyph& g, int x, int y) { return x >= 0 && x < 5 && y >= 0 && y < 8 && ((g[y] >> x) & 1) != 0; }

// Pixels in which a and b differ, b moved by at most one pixel each way to
// fit a best: alone on a screen, a glyph one pixel off looks the same, so a
// shifted twin is as confusable as a twin. Enlarged 3 times every pixel is
// a 3x3 block, so the order of the distances is the same at 3x.
int glyph_distance(const Glyph& a, const Glyph& b) {
    int best = 1000;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int d = 0;
            for (int y = -1; y <= 8; ++y)
                for (int x = -1; x <= 5; ++x) d += ink(a, x, y) != ink(b, x - dx, y - dy);
            best = std::min(best, d);
        }
    return best;
}

Glyph from_rows(const std::array<const char*, 8>& rows) {
    Glyph g{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == '#') g[y] = static_cast<uint8_t>(g[y] | (1u << x));
    return g;
}

// Bounds, measured on the first font: the pairs players misread (the "I"
// and "l" of "Klick", "!" and "|") were 1 pixel apart, "O"/"0", "B"/"8",
// "1"/"I" and "1"/"|" 3. Any two glyphs must differ in 2 pixels; the pairs
// that a reader tells apart only by detail must differ in 4, the least that
// none of the misread pairs reached.
constexpr int ANY_PAIR_DISTANCE = 2;
constexpr int CONFUSABLE_DISTANCE = 4;
const char* const CONFUSABLE_GROUPS[] = {"lI1|!", "O0", "S5", "B8", "Z2"};

TEST(FontDistance, CountsDifferingPixelsAtTheBestOnePixelShift) {
    const Glyph bar = from_rows({"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."});
    const Glyph bar_moved = from_rows({".#...", ".#...", ".#...", ".#...", ".#...", ".#...", ".#...", "....."});
    const Glyph old_i = from_rows({".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."});
    const Glyph old_l = from_rows({".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."});
    const Glyph dash = from_rows({".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."});
    const Glyph low = from_rows({".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"});
    const Glyph bar_far = from_rows({"#....", "#....", "#....", "#....", "#....", "#....", "#....", "....."});
    struct Case {
        const char* what;
        Glyph a, b;
        int distance;
    } cases[] = {
        {"itself", old_i, old_i, 0},
        {"moved one column", bar, bar_moved, 0},
        {"moved two columns", bar, bar_far, 14},  // still a column apart: 7 + 7
        {"the old I and l", old_i, old_l, 1},
        {"four rows apart", dash, low, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyph_distance(c.a, c.b), c.distance) << c.what;
        EXPECT_EQ(glyph_distance(c.b, c.a), c.distance) << c.what << ", the other way";
    }
}

TEST(ForgeFont, EveryGlyphIsUnmistakable) {
    const forge_test::Bytes f = forge_test::forged("Z88.FNT");
    ASSERT_EQ(f.size(), 2048u);
    int closest = 1000;
    for (int a = 33; a <= 126; ++a)
        for (int b = a + 1; b <= 126; ++b) {
            const int d = glyph_distance(glyph_of(f, a), glyph_of(f, b));
            closest = std::min(closest, d);
            EXPECT_GE(d, ANY_PAIR_DISTANCE) << "'" << char(a) << "' and '" << char(b) << "'";
        }
    for (const char* group : CONFUSABLE_GROUPS)
        for (const char* a = group; *a != 0; ++a)
            for (const char* b = a + 1; *b != 0; ++b)
                EXPECT_GE(glyph_distance(glyph_of(f, *a), glyph_of(f, *b)), CONFUSABLE_DISTANCE)
                    << "'" << *a << "' and '" << *b << "'";
    RecordProperty("closest_pair_distance", closest);
}

// Blank rows between the lines a screen stacks: the text is found as the
// pixels that differ when the screen is drawn without a font.
struct StackedScreen {
    text_scene::Screen screen;
    int gap;         // blank rows at least between two lines
    int margin = 1;  // pixels at least from a line to an edge (see text_scene::margin)
};

void tall_highscore_table(const char* name, int32_t score) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        highscores.scores[k] = score;
        std::strncpy(highscores.names[k], name, HIGHSCORE_NAME_SIZE - 1);
    }
    game.best_score = score;
}

std::vector<StackedScreen> stacked_screens() {
    const std::string leave = "click 200 180\n";
    std::vector<StackedScreen> screens = {
        // Ranks 3..9 stand 9 rows apart; capitals and digits keep to 7 rows,
        // so two blank rows stay between them.
        {{"high scores, capitals and digits", leave,
          [] {
              tall_highscore_table("BEZ0815 QI8", 88888888);
              highscore_screen();
          },
          10},
         2},
        // A typed name may hold descenders and bars: one blank row is left.
        {{"high scores, descenders", leave,
          [] {
              tall_highscore_table("gjpqy|_gjpqy", 1888888);
              highscore_screen();
          },
          10},
         1},
        // The captions of start-field recording, 10 rows apart, with the
        // level number at the top and the move limit below.
        {{"recording captions", "",
          [] {
              load_picture(1, "ZARORI10.PIC");
              load_picture(2, "ZARORI1.PIC");
              game.level = 88;
              game.level_set[88].move_limit = 88;
              game.recording_start_field = 1;
              draw_play_screen();
          },
          5},
         2},
        // The editor: level and caption 10 rows apart, the two move lines
        // below, on a panel that keeps them clear of the board's well and
        // the buttons: 3 pixels to the buttons from a three-digit move
        // count's last digit at x 284, the most the game's place allows.
        {{"editor screen", "",
          [] {
              load_picture(3, "ZARORI4.PIC");
              load_picture(2, "ZARORI1.PIC");
              game.level = 100;
              game.level_set[100].move_limit = 188;
              draw_editor_screen();
          },
          4},
         2,
         3},
    };
    // Box lines stand 10 rows apart.
    for (text_scene::Screen& box : text_scene::box_screens()) screens.push_back({std::move(box), 2});
    return screens;
}

TEST(ForgeFont, LinesOfEveryScreenKeepBlankRowsBetween) {
    for (const auto& [screen, gap, margin] : stacked_screens()) {
        SCOPED_TRACE(screen.name);
        const text_scene::Scene s = text_scene::draw_twice(screen.script, screen.draw);
        const std::vector<text_scene::Band> bands = text_scene::ink_bands(s);
        EXPECT_EQ(bands.size(), screen.lines) << "lines that touch merge into one";
        for (size_t i = 1; i < bands.size(); ++i)
            EXPECT_GE(bands[i].y0 - bands[i - 1].y1 - 1, gap) << "below the line at y " << bands[i - 1].y0;
    }
}

// The same screens: no line touches an edge of the picture under it (the
// boxes keep more; see the box tests).
TEST(ForgeFont, NoLineOfTheseScreensTouchesAnEdge) {
    for (const auto& [screen, gap, margin] : stacked_screens()) {
        SCOPED_TRACE(screen.name);
        const text_scene::Scene s = text_scene::draw_twice(screen.script, screen.draw);
        for (const text_scene::Piece& p : text_scene::text_pieces(s))
            EXPECT_GE(text_scene::margin(s, p, margin), margin)
                << "text at (" << p.x0 << ", " << p.y0 << ")-(" << p.x1 << ", " << p.y1 << ")";
    }
}

// The rank column of the high-score table: ranks 2..9 stand 9 rows apart.
// Each keeps a blank row above and below on a band of its own, the bands
// of neighbouring ranks told apart, and the last rank keeps two blank rows
// to the column's frame.
TEST(ForgeScores, EachRankStandsOnItsOwnBandClearOfTheFrame) {
    const text_scene::Scene s = text_scene::draw_twice("click 200 180\n", [] {
        tall_highscore_table("BEZ0815 QI8", 88888888);
        highscore_screen();
    });
    const forge_test::Bytes& pal = forge_test::forged_palette();
    // Inside the column's frame; the score line below it is no rank.
    constexpr int COLUMN_X0 = 27, COLUMN_X1 = 63, COLUMN_Y1 = 130;
    struct Rank {
        int x0, y0, x1, y1;
    };
    std::vector<Rank> ranks;
    for (int y = 0; y <= COLUMN_Y1; ++y) {
        int x0 = 320, x1 = -1;
        for (int x = COLUMN_X0; x <= COLUMN_X1; ++x)
            if (s.ink(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (x1 < 0) continue;
        if (ranks.empty() || ranks.back().y1 != y - 1) ranks.push_back({x0, y, x1, y});
        Rank& r = ranks.back();
        r.x0 = std::min(r.x0, x0), r.x1 = std::max(r.x1, x1), r.y1 = y;
    }
    ASSERT_EQ(ranks.size(), 9u);
    std::vector<uint8_t> band;
    for (size_t k = 1; k < ranks.size(); ++k) {
        const Rank& r = ranks[k];
        SCOPED_TRACE("rank " + std::to_string(k + 1));
        const uint8_t colour = s.bare[(r.y0 - 1) * 320 + r.x0 - 1];
        int other = 0;
        for (int y = r.y0 - 1; y <= r.y1 + 1; ++y)
            for (int x = r.x0 - 1; x <= r.x1 + 1; ++x) other += s.bare[y * 320 + x] != colour;
        EXPECT_EQ(other, 0) << "the rank and its blank rows are not on one band";
        if (!band.empty()) {
            EXPECT_NE(colour, band.back()) << "on the same band as the rank above";
        }
        band.push_back(colour);
    }
    const Rank& last = ranks.back();
    int blank = 0;
    for (int y = last.y1 + 1; y < 200; ++y, ++blank) {
        bool edge = false;
        for (int x = last.x0; x <= last.x1; ++x)
            edge = edge || forge_test::contrast(pal, s.bare[y * 320 + x], band.back()) >= text_scene::EDGE_CONTRAST;
        if (edge) break;
    }
    EXPECT_GE(blank, 2) << "blank rows between the last rank and the frame";
}

}  // namespace
