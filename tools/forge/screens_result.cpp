// The result pieces ZARORI8, colour 0 see-through. The game brings them
// onto the finished board from these source rectangles:
//   A (0, 0)-(135, 125)     at (40, 40)   every solved level
//   B (0, 139)-(205, 199)   at (110, 23)  every solved level, the tally
//   C (210, 139)-(319, 167) at (185, 27)  within the limit, the tally
//   D (221, 168)-(307, 179) at (190, 37)  over the limit
//   E (211, 183)-(315, 195) at (185, 37)  far over the limit
//   F (160, 0)-(310, 138)   at (30, 26)   the tally frame
// Then the pass-code strip may cover screen rows 0..64. So that every one
// of these moments reads as one picture:
// - A is the plaque at the foot of the finished board, nothing more: the
//   rest of its rectangle stays clear, so no part of it lies loose on the
//   tiles.
// - B is a banner at screen rows 36..64 with a trophy standing on it, and
//   a plaque hanging from it at rows 65..83. The held tile (to y 34) and
//   the level badge stay in view above it; the strip hides the banner
//   whole and leaves the plaque hanging below, whole.
// - C, D and E are rating plates laid on the banner right of the trophy.
//   C covers screen 185..294 x 36..55, its medal rising above the banner
//   only left of the held tile; D and E are smaller labels at its top, the
//   banner's face and a groove under them (rows 54..55, hidden by C) in
//   view around them, so each class is one finished banner.
// - Every piece casts a shadow to the lower right, so it lies on the board
//   or the banner instead of cutting into it.
#include "forge_art.h"
#include "screens.h"

namespace {

constexpr uint8_t SHADOW = 16;

// A rectangle with its shadow, both inside x0..x1, y0..y1.
void shadowed_box(Canvas& c, int x0, int y0, int x1, int y1) {
    fill_box(c, x0 + 2, y1 - 1, x1, y1, SHADOW);
    fill_box(c, x1 - 1, y0 + 2, x1, y1, SHADOW);
}

void piece_a(Canvas& c) {
    // The plaque at the foot of the board.
    shadowed_box(c, 22, 102, 115, 125);
    gold_frame(c, 22, 102, 113, 123, 2);
    cream_plate(c, 24, 104, 111, 121);
    draw_label_centred(c, label_font_big(), 24, 111, 109, "GELOEST !", 39);
}

void trophy(Canvas& c, int tx, int ty) {
    // Cup, handles, stem and foot; (tx, ty) is the top of the cup's rim.
    fill_polygon(c, {tx - 15, ty - 1, tx + 15, ty - 1, tx + 11, ty + 17, tx - 11, ty + 17}, 240);
    fill_polygon(c, {tx - 14, ty, tx + 14, ty, tx + 10, ty + 16, tx - 10, ty + 16}, 245);
    fill_ellipse(c, tx, ty + 17, 10, 5, 245);
    for (int y = ty + 2; y < ty + 16; ++y) plot(c, tx - 8 + (y - ty) / 4, y, 247);
    for (int y = ty + 1; y <= ty + 12; ++y) {
        plot(c, tx - 17, y, 240);
        plot(c, tx - 16, y, 244);
        plot(c, tx + 16, y, 244);
        plot(c, tx + 17, y, 240);
    }
    for (int x = tx - 15; x <= tx - 14; ++x) plot(c, x, ty + 13, 244);
    for (int x = tx + 14; x <= tx + 15; ++x) plot(c, x, ty + 13, 244);
    fill_box(c, tx - 2, ty + 21, tx + 2, ty + 27, 244);
    plot(c, tx - 1, ty + 22, 246);
    fill_box(c, tx - 9, ty + 28, tx + 9, ty + 31, 243);
    for (int x = tx - 9; x <= tx + 9; ++x) plot(c, x, ty + 28, 245);
}

void piece_b(Canvas& c) {
    const int x0 = 0, y0 = 139;
    // The banner, local rows 13..41.
    const int bt = y0 + 13, bb = y0 + 41;
    shadowed_box(c, x0, bt, x0 + 205, bb);
    fill_box(c, x0, bt, x0 + 203, bb - 2, 21);
    gold_frame(c, x0, bt, x0 + 203, bb - 2, 2);
    bevel(c, x0 + 2, bt + 2, x0 + 201, bb - 4, 22, 19);
    // A groove under the smaller rating labels; the within-limit plate
    // covers it.
    for (int x = x0 + 77; x <= x0 + 182; ++x) {
        plot(c, x, y0 + 31, 19);
        plot(c, x, y0 + 32, 23);
    }
    // The plaque hanging from it on two cords.
    for (const int x : {x0 + 96, x0 + 163})
        for (int y = bb - 1; y <= y0 + 43; ++y) {
            plot(c, x, y, 243);
            plot(c, x + 1, y, 240);
        }
    shadowed_box(c, x0 + 80, y0 + 42, x0 + 181, y0 + 60);
    gold_frame(c, x0 + 80, y0 + 42, x0 + 179, y0 + 58, 2);
    cream_plate(c, x0 + 82, y0 + 44, x0 + 177, y0 + 56);
    draw_label_centred(c, label_font_big(), x0 + 82, x0 + 177, y0 + 46, "ERGEBNIS", 39);
    // The trophy stands on the banner's left part, its rim the piece's top.
    trophy(c, x0 + 38, y0 + 1);
}

void rating_plate(Canvas& c, int x0, int y0, int x1, int y1, uint8_t face, uint8_t light, uint8_t dark) {
    fill_box(c, x0, y0, x1, y1, face);
    bevel(c, x0, y0, x1, y1, light, dark);
}

// A rosette: a round medal with two ribbon ends, centred at (cx, cy).
void rosette(Canvas& c, int cx, int cy) {
    fill_polygon(c, {cx - 6, cy + 4, cx - 1, cy + 4, cx - 3, cy + 15, cx - 6, cy + 12, cx - 9, cy + 15}, 39);
    fill_polygon(c, {cx + 1, cy + 4, cx + 6, cy + 4, cx + 9, cy + 15, cx + 6, cy + 12, cx + 3, cy + 15}, 38);
    fill_ellipse(c, cx, cy, 9, 9, 240);
    fill_ellipse(c, cx, cy, 8, 8, 244);
    fill_ellipse(c, cx, cy, 6, 6, 246);
    fill_ellipse(c, cx - 1, cy - 1, 3, 3, 247);
    plot(c, cx + 2, cy + 2, 245);
}

void piece_c(Canvas& c) {
    // The plate fills the window (local rows 9..28); the medal on its left
    // end rises to the piece's top, left of the held tile's socket.
    rating_plate(c, 210, 148, 319, 167, 250, 251, 248);
    bevel(c, 211, 149, 318, 166, 251, 249);
    rosette(c, 210 + 20, 139 + 9);
    const BitmapFont& big = label_font_big();
    const std::string text = "PRIMA !";
    const int x = 210 + 42 + (68 - text_width(big, text)) / 2;
    draw_label(c, big, x + 1, 154, text, 248);
    draw_label(c, big, x, 153, text, 247);
}

// A label plate filling x0..x1, y0..y1 with its one-pixel shadow.
void label_plate(Canvas& c, int x0, int y0, int x1, int y1, uint8_t face, uint8_t light, uint8_t dark) {
    fill_box(c, x0 + 1, y1, x1, y1, SHADOW);
    fill_box(c, x1, y0 + 1, x1, y1, SHADOW);
    rating_plate(c, x0, y0, x1 - 1, y1 - 1, face, light, dark);
}

void piece_d(Canvas& c) {
    label_plate(c, 221, 168, 307, 179, 245, 247, 242);
    const std::string text = "UEBER LIMIT";
    draw_small_text(c, 221 + (86 - small_text_width(text)) / 2, 170, text, 240);
}

void piece_e(Canvas& c) {
    label_plate(c, 211, 183, 315, 195, UI_DARK_RED, UI_RED, 16);
    const std::string text = "ZU VIELE ZUEGE";
    draw_small_text(c, 211 + (104 - small_text_width(text)) / 2, 186, text, UI_WHITE);
}

void piece_f(Canvas& c) {
    // B and C cover screen x 110 and more above y 84 (local x 240, row 57):
    // the heading keeps left of that.
    const int x0 = 160, y0 = 0, x1 = 310, y1 = 138;
    shadowed_box(c, x0, y0, x1, y1);
    fill_box(c, x0, y0, x1 - 2, y1 - 2, 21);
    gold_frame(c, x0, y0, x1 - 2, y1 - 2, 3);
    heading(c, x0 + 6, x0 + 78, y0 + 10, "BONUS", 1);
    draw_small_text(c, x0 + 10, y0 + 26, "Abrechnung", 14);
    // The counters the tally runs stand right of the frame, at the score
    // (y 95) and removed-tile (y 146) fields: point to them.
    const BitmapFont& big = label_font_big();
    cream_plate(c, x0 + 8, y0 + 64, x1 - 10, y0 + 96);
    draw_label(c, big, x0 + 14, y0 + 70, "PUNKTE", 39);
    draw_small_text(c, x0 + 14, y0 + 84, "je Stein 6 dazu", 0);
    cream_plate(c, x0 + 8, y0 + 104, x1 - 10, y0 + 131);
    draw_label(c, big, x0 + 14, y0 + 110, "STEINE", 39);
    draw_small_text(c, x0 + 14, y0 + 121, "weggeraeumt", 0);
    for (int k = 0; k < 2; ++k) {
        const int cy = k == 0 ? y0 + 80 : y0 + 118;
        fill_polygon(c, {x1 - 28, cy - 6, x1 - 15, cy, x1 - 28, cy + 6}, 244);
    }
}

}  // namespace

Canvas make_result_pieces() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, 0);
    piece_a(c);
    piece_b(c);
    piece_c(c);
    piece_d(c);
    piece_e(c);
    piece_f(c);
    return c;
}
