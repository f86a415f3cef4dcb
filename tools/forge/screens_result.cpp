// The result pieces ZARORI8, colour 0 see-through. The game brings them
// onto the finished board from these source rectangles:
//   A (0, 0)-(135, 125)     at (40, 40)   frame, every solved level
//   B (0, 139)-(205, 199)   at (110, 23)  title band, also on the tally
//   C (210, 139)-(319, 167) at (185, 27)  within the limit, also on the tally
//   D (221, 168)-(307, 179) at (190, 37)  over the limit
//   E (211, 183)-(315, 195) at (185, 37)  far over the limit
//   F (160, 0)-(310, 138)   at (30, 26)   the tally frame
// C, D and E land on the dark window of B at B's (75, 4)..(184, 32).
#include "forge_art.h"
#include "screens.h"

namespace {

void piece_a(Canvas& c) {
    // A gold frame around the middle of the board, open in the middle.
    gold_frame(c, 0, 0, 135, 125, 7);
    // Rosettes on the corners.
    for (int k = 0; k < 4; ++k) {
        const int cx = k & 1 ? 131 : 4, cy = k & 2 ? 121 : 4;
        fill_ellipse(c, cx, cy, 4, 4, 240);
        fill_ellipse(c, cx, cy, 3, 3, 245);
        plot(c, cx - 1, cy - 1, 247);
    }
    cream_plate(c, 22, 104, 113, 123);
    gold_frame(c, 20, 102, 115, 125, 2);
    draw_label_centred(c, label_font_big(), 22, 113, 109, "GELOEST !", 39);
}

void piece_b(Canvas& c) {
    const int x0 = 0, y0 = 139, x1 = 205, y1 = 199;
    fill_box(c, x0, y0, x1, y1, 21);
    gold_frame(c, x0, y0, x1, y1, 3);
    bevel(c, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 22, 18);
    // The window the rating pieces cover.
    fill_box(c, x0 + 74, y0 + 3, x0 + 185, y0 + 33, UI_NIGHT_0);
    bevel(c, x0 + 74, y0 + 3, x0 + 185, y0 + 33, 17, 23);
    // A trophy on the left.
    const int tx = x0 + 37, ty = y0 + 8;
    fill_polygon(c, {tx - 14, ty, tx + 14, ty, tx + 10, ty + 18, tx - 10, ty + 18}, 245);
    fill_ellipse(c, tx, ty + 18, 10, 5, 245);
    fill_box(c, tx - 2, ty + 22, tx + 2, ty + 32, 244);
    fill_box(c, tx - 9, ty + 33, tx + 9, ty + 38, 243);
    for (int y = ty + 2; y < ty + 18; ++y) plot(c, tx - 8 + (y - ty) / 4, y, 247);
    for (int y = ty + 3; y <= ty + 12; ++y) {
        plot(c, tx - 16, y, 244);
        plot(c, tx + 16, y, 244);
    }
    plot(c, tx - 15, ty + 2, 244);
    plot(c, tx + 15, ty + 2, 244);
    plot(c, tx - 15, ty + 13, 244);
    plot(c, tx + 15, ty + 13, 244);
    for (int x = tx - 9; x <= tx + 9; ++x) plot(c, x, ty + 38, 241);
    heading(c, x0 + 74, x0 + 200, y0 + 39, "ERGEBNIS", 1);
}

void rating_plate(Canvas& c, int x0, int y0, int x1, int y1, uint8_t face, uint8_t light, uint8_t dark) {
    fill_box(c, x0, y0, x1, y1, face);
    bevel(c, x0, y0, x1, y1, light, dark);
}

void piece_c(Canvas& c) {
    rating_plate(c, 210, 139, 319, 167, 250, 251, 248);
    bevel(c, 211, 140, 318, 166, 251, 249);
    const BitmapFont& big = label_font_big();
    const std::string text = "PRIMA !";
    const int w = text_width(big, text, 2);
    const int x = 210 + (110 - w) / 2;
    draw_label(c, big, x + 1, 145, text, 248, 2);
    draw_label(c, big, x, 144, text, 247, 2);
}

void piece_d(Canvas& c) {
    rating_plate(c, 221, 168, 307, 179, 245, 247, 242);
    const std::string text = "UEBER LIMIT";
    draw_small_text(c, 221 + (87 - small_text_width(text)) / 2, 170, text, 240);
}

void piece_e(Canvas& c) {
    rating_plate(c, 211, 183, 315, 195, UI_DARK_RED, UI_RED, 16);
    const std::string text = "ZU VIELE ZUEGE";
    draw_small_text(c, 211 + (105 - small_text_width(text)) / 2, 186, text, UI_WHITE);
}

void piece_f(Canvas& c) {
    const int x0 = 160, y0 = 0, x1 = 310, y1 = 138;
    fill_box(c, x0, y0, x1, y1, 21);
    gold_frame(c, x0, y0, x1, y1, 3);
    heading(c, x0 + 6, x0 + 78, y0 + 10, "BONUS", 1);
    draw_small_text(c, x0 + 10, y0 + 26, "Abrechnung", 14);
    // The counters the tally runs stand right of the frame, at the score
    // (y 95) and removed-tile (y 146) fields: point to them.
    const BitmapFont& big = label_font_big();
    cream_plate(c, x0 + 8, y0 + 64, x1 - 8, y0 + 96);
    draw_label(c, big, x0 + 14, y0 + 70, "PUNKTE", 39);
    draw_small_text(c, x0 + 14, y0 + 84, "je Stein 6 dazu", 0);
    cream_plate(c, x0 + 8, y0 + 104, x1 - 8, y0 + 131);
    draw_label(c, big, x0 + 14, y0 + 110, "STEINE", 39);
    draw_small_text(c, x0 + 14, y0 + 121, "weggeraeumt", 0);
    for (int k = 0; k < 2; ++k) {
        const int cy = k == 0 ? y0 + 80 : y0 + 118;
        fill_polygon(c, {x1 - 26, cy - 6, x1 - 13, cy, x1 - 26, cy + 6}, 244);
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
