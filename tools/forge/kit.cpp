// The user-interface kit: one frame, button and background style for all
// screens.
#include "kit.h"

#include <algorithm>
#include <array>

#include "forge_art.h"

// Draws the shared building blocks of the screens straight into the caller's canvas, using fixed
// palette indices or those of a Theme. Rectangles are given by inclusive corners, and later shapes
// paint over earlier ones, so the order of calls decides what stays visible. play_board combines
// the rails, the well and the arrows into one fixed layout. The digit colour and the pasted tiles
// come from the tile sheet, which is drawn on first use and then kept for the rest of the run.
Theme theme_play() { return {{{16, 17, 18, 19, 20}}, 19, 22, 23, 18, 245, 19, 18, 17}; }

// The bare numbers follow the field order of Theme: lattice 44, rail face 45, light 47, dark 42,
// arrow 246, then cell colours 43, 42 and 41.
Theme theme_easy_bonus() { return {{{41, 42, 43, 44, 45}}, 44, 45, 47, 42, 246, 43, 42, 41}; }

Theme theme_hard_bonus() { return {{{16, 252, 253, 254}}, 253, 253, 254, 252, 36, 252, 17, 16}; }

void themed_background(Canvas& c, const Theme& t, int x0, int y0, int x1, int y1) {
    vertical_gradient(c, x0, y0, x1, y1, t.back, 0.75, 0.1);
    // A sparse diamond lattice, far apart enough to stay quiet.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Both sets of diagonals repeat every 16 pixels and count from the canvas origin, not
            // from x0 and y0, so neighbouring areas line up. 1024 is a multiple of 16 and leaves
            // the pattern where it is.
            const int u = (x + y) & 15;
            const int v = (x - y + 1024) & 15;
            if ((u == 0 || v == 0) && ((x ^ y) & 1) == 0) plot(c, x, y, t.lattice);
        }
}

void slate_panel(Canvas& c, int x0, int y0, int x1, int y1) {
    fill_box(c, x0, y0, x1, y1, 21);
    bevel(c, x0, y0, x1, y1, 23, 17);
    bevel(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 22, 19);
}

void dark_inset(Canvas& c, int x0, int y0, int x1, int y1) {
    fill_box(c, x0, y0, x1, y1, UI_NIGHT_0);
    bevel(c, x0, y0, x1, y1, 17, 23);
}

void cream_plate(Canvas& c, int x0, int y0, int x1, int y1) {
    fill_box(c, x0, y0, x1, y1, UI_CREAM_0);
    bevel(c, x0, y0, x1, y1, UI_CREAM_3, UI_CREAM_1);
    // The inner edge stays light: texts start two pixels inside.
    bevel(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, UI_CREAM_1, UI_CREAM_0);
}

void gold_frame(Canvas& c, int x0, int y0, int x1, int y1, int thickness) {
    // Dark outlines outside and inside; between them rings lit from the top
    // left, brightest in the middle of the moulding.
    static const std::array<uint8_t, 5> lit = {245, 247, 246, 245, 244};
    static const std::array<uint8_t, 5> shaded = {243, 244, 243, 242, 242};
    for (int i = 0; i < thickness; ++i) {
        const bool edge = i == 0 || i == thickness - 1;
        // Rings beyond the fifth reuse the last pair of colours. With thickness 5, rings 0 and 4
        // are outlines and rings 1 to 3 take 247/244, 246/243 and 245/242.
        const size_t k = static_cast<size_t>(std::min(i, 4));
        bevel(c, x0 + i, y0 + i, x1 - i, y1 - i, edge ? 241 : lit[k], edge ? 240 : shaded[k]);
    }
}

// The light copy goes first, one pixel down and right, so the dark text on top stays whole.
void button_label(Canvas& c, const BitmapFont& font, int x, int y, const std::string& text) {
    draw_label(c, font, x + 1, y + 1, text, UI_BUTTON_SHINE);
    draw_label(c, font, x, y, text, UI_BUTTON_LABEL);
}

void button(Canvas& c, int x0, int y0, int x1, int y1, const std::vector<std::string>& lines, const BitmapFont& font) {
    const Ramp face = {{UI_BUTTON_FACE_DARK, UI_BUTTON_FACE, UI_BUTTON_FACE_LIGHT, UI_BUTTON_HIGHLIGHT}};
    vertical_gradient(c, x0, y0, x1, y1, face, 1.0, 0.0);
    outline_box(c, x0, y0, x1, y1, UI_BUTTON_OUTLINE);
    bevel(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, UI_BUTTON_SHINE, UI_BUTTON_SHADOW);
    const int n = static_cast<int>(lines.size());
    const int gap = font.height >= 9 ? 3 : 2;
    // Gaps lie only between lines. Two lines of height 8 make 8 + 8 + 2 = 18, so in a button 30
    // pixels tall the first starts 6 below y0.
    const int block = n * font.height + (n - 1) * gap;
    int y = y0 + (y1 - y0 + 1 - block) / 2;
    for (const std::string& line : lines) {
        const int w = text_width(font, line);
        button_label(c, font, x0 + (x1 - x0 + 1 - w) / 2, y, line);
        y += font.height + gap;
    }
}

// The recess reaches two pixels beyond the tile on each side, so neighbours need that much room.
// Paste the tile afterwards, or the fill covers it.
void tile_socket(Canvas& c, int x, int y) {
    fill_box(c, x - 2, y - 2, x + 32, y + 25, 17);
    bevel(c, x - 2, y - 2, x + 32, y + 25, 16, 22);
    fill_box(c, x, y, x + 30, y + 23, 18);
    bevel(c, x - 1, y - 1, x + 31, y + 24, 17, 20);
}

void board_well(Canvas& c, const Theme& t, int x, int y) {
    fill_box(c, x - 1, y - 1, x + 192, y + 155, UI_NIGHT_0);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            // Cells are 31x24 on a 32x26 pitch, which leaves one dark column and two dark rows of
            // the well between them.
            const int cx = x + 32 * col, cy = y + 26 * row;
            const bool odd = ((row + col) & 1) != 0;
            fill_box(c, cx, cy, cx + 30, cy + 23, odd ? t.cell_dark : t.cell_light);
            // A soft inner shadow under the top-left edge, so empty cells read
            // as sockets.
            for (int i = 0; i <= 30; ++i) plot(c, cx + i, cy, t.cell_edge);
            for (int j = 0; j <= 23; ++j) plot(c, cx, cy + j, t.cell_edge);
        }
}

namespace {

// Exactly one of dx and dy must be nonzero, since the rows spread along the other axis.
void arrow(Canvas& c, int cx, int cy, int dx, int dy, uint8_t colour, uint8_t shade) {
    // A small solid triangle pointing along (dx, dy), 5 deep.
    for (int k = 0; k < 4; ++k) {
        // The rows are 7, 5, 3 and 1 pixels wide, from two pixels behind the centre to one ahead
        // of it.
        for (int s = -(3 - k); s <= 3 - k; ++s) {
            const int px = cx + dx * (k - 2) + (dy != 0 ? s : 0);
            const int py = cy + dy * (k - 2) + (dx != 0 ? s : 0);
            plot(c, px + 1, py + 1, shade);
        }
    }
    // A second full pass, because shading row by row would let a later row's shadow cover colour
    // already drawn.
    for (int k = 0; k < 4; ++k) {
        for (int s = -(3 - k); s <= 3 - k; ++s) {
            const int px = cx + dx * (k - 2) + (dy != 0 ? s : 0);
            const int py = cy + dy * (k - 2) + (dx != 0 ? s : 0);
            plot(c, px, py, colour);
        }
    }
}

void rail(Canvas& c, const Theme& t, int x0, int y0, int x1, int y1) {
    fill_box(c, x0, y0, x1, y1, t.rail_face);
    bevel(c, x0, y0, x1, y1, t.rail_light, t.rail_dark);
}

}  // namespace

void play_board(Canvas& c, const Theme& t) {
    // The frame: the margins are the places the player clicks to push.
    rail(c, t, 0, 0, 210, 174);
    rail(c, t, 0, 9, 8, 163);      // left margin
    rail(c, t, 201, 9, 210, 163);  // right margin
    rail(c, t, 9, 0, 199, 8);      // top margin
    rail(c, t, 9, 165, 199, 174);  // bottom margin
    // Bit 0 of corner picks the right side and bit 1 the bottom, so 3 gives the stud at (205,
    // 169).
    for (int corner = 0; corner < 4; ++corner) {
        const int cx = corner & 1 ? 205 : 4;
        const int cy = corner & 2 ? 169 : 4;
        fill_box(c, cx - 1, cy - 1, cx + 1, cy + 1, t.rail_dark);
        plot(c, cx - 1, cy - 1, t.rail_light);
    }
    // Must follow the rails: the well covers columns 8 and 201 and row 165, the inner edges of
    // three margins.
    board_well(c, t, 9, 10);
    for (int i = 0; i < 6; ++i) {
        // Offsets 12 and 15 lead to the middle of a 31x24 cell: row 0 has its arrows at y 22, row
        // 5 at y 152.
        const int row_mid = 10 + 26 * i + 12;
        const int col_mid = 9 + 32 * i + 15;
        arrow(c, 4, row_mid, 1, 0, t.arrow, t.rail_dark);
        arrow(c, 205, row_mid, -1, 0, t.arrow, t.rail_dark);
        arrow(c, col_mid, 4, 0, 1, t.arrow, t.rail_dark);
        arrow(c, col_mid, 170, 0, -1, t.arrow, t.rail_dark);
    }
}

Canvas forge_tile_canvas() {
    Canvas sheet = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, 0);
    forge_tile_sheet(sheet.pixels.data());
    return sheet;
}

uint8_t digit_background() {
    static const uint8_t colour = [] {
        const Canvas sheet = forge_tile_canvas();
        std::array<int, 256> count{};
        for (int y = 12; y < 12 + 16 * 9 + 24; ++y)
            for (int x = 303; x < 319; ++x) ++count[pixel_at(sheet, x, y)];
        // Starting at 0 means a colour must outnumber the transparent pixels to win; on a tie the
        // lower index stays.
        int best = 0;
        for (int i = 1; i < 256; ++i)
            if (count[static_cast<size_t>(i)] > count[static_cast<size_t>(best)]) best = i;
        // If transparent pixels are the most common, the darkest night blue stands in, so the
        // result is never 0.
        return static_cast<uint8_t>(best == 0 ? UI_NIGHT_0 : best);
    }();
    return colour;
}

// The bevel lies one pixel outside the given rectangle, unlike in the panels above, so leave a
// margin around the field.
void digit_field(Canvas& c, int x0, int y0, int x1, int y1) {
    fill_box(c, x0, y0, x1, y1, digit_background());
    bevel(c, x0 - 1, y0 - 1, x1 + 1, y1 + 1, 17, 23);
}

void paste_tile(Canvas& c, int tile, int x, int y) {
    static const Canvas sheet = forge_tile_canvas();
    // The sheet holds nine tiles to a row, 31 pixels apart across and 25 down; tile 14 is column
    // 5, row 1, at (155, 25).
    paste(c, x, y, sheet, (tile % 9) * 31, (tile / 9) * 25, 31, 24, true);
}
