// The panel beside the board and the strip under it, shared by the play,
// recording and bonus screens. Places follow where the game draws: held
// tile (228, 9), level number to x 312 at y 8, score digits rows 95..118,
// move limit to x 310 at y 130, move digits rows 146..169.
#include <algorithm>

#include "forge_art.h"
#include "screens.h"

void side_panel(Canvas& c) {
    slate_panel(c, 211, 0, 319, 185);
    tile_socket(c, 228, 9);
}

void level_badge(Canvas& c) {
    cream_plate(c, 264, 5, 316, 34);
    const BitmapFont& big = label_font_big();
    const std::string label = "LEVEL";
    draw_label(c, big, 312 - text_width(big, label), 22, label, UI_CREAM_3);
    // Small rule under the number's place.
    for (int x = 268; x <= 312; ++x) plot(c, x, 18, UI_CREAM_2);
}

void score_box(Canvas& c) {
    // The whole box is where the goal thumbnail is pasted later
    // (213..311 x 41..120), so it reads well with or without it.
    dark_inset(c, 212, 40, 312, 121);
    const uint8_t hint = 11;
    draw_small_text(c, 218, 46, "Der Knopf", hint);
    draw_small_text(c, 218, 56, "AUFGABE zeigt", hint);
    draw_small_text(c, 218, 66, "das Ziel.", hint);
    // The label stays below y 84, where the result title band ends.
    const BitmapFont& small = label_font_small();
    draw_label(c, small, 309 - text_width(small, "PUNKTE"), 86, "PUNKTE", 246);
    for (int x = 218; x <= 279; ++x) plot(c, x, 88, 242);
    digit_field(c, 213, 93, 311, 120);
}

void moves_box(Canvas& c, const std::string& label, bool with_limit) {
    const BitmapFont& big = label_font_big();
    draw_label_shadowed(c, big, 216, 129, label, 246, 240);
    if (with_limit) {
        const BitmapFont& small = label_font_small();
        draw_label(c, small, 280 - text_width(small, "MAX"), 131, "MAX", 23);
        dark_inset(c, 283, 126, 313, 141);
    }
    digit_field(c, 213, 145, 311, 170);
}

void button_strip(Canvas& c, int plate_right, const std::string& plate_text) {
    fill_box(c, 0, 186, 319, 199, 19);
    for (int x = 0; x <= 319; ++x) plot(c, x, 186, 17);
    dark_inset(c, 0, 186, plate_right, 199);
    const BitmapFont& small = label_font_small();
    draw_label(c, small, (plate_right + 1 - text_width(small, plate_text)) / 2, 191, plate_text,
               245);
}

void heading(Canvas& c, int x0, int x1, int y, const std::string& text, int scale) {
    const BitmapFont& big = label_font_big();
    const int w = text_width(big, text, scale);
    const int x = x0 + (x1 - x0 + 1 - w) / 2;
    // Large headings stand out of the screen: a deep side to the lower
    // right, then a dark outline, then a gold body lit from the top.
    const int depth = scale >= 2 ? scale : 0;
    for (int d = depth + 1; d >= 1; --d)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                draw_label(c, big, x + d + dx, y + d + dy, text, d == depth + 1 ? 240 : 241, scale);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) draw_label(c, big, x + dx, y + dy, text, 240, scale);
    Canvas body = make_canvas(w, big.height * scale, 0);
    draw_label(body, big, 0, 0, text, 1, scale);
    const Ramp gold = {{242, 243, 244, 245, 246, 247}};
    for (int yy = 0; yy < body.height; ++yy)
        for (int xx = 0; xx < body.width; ++xx)
            if (pixel_at(body, xx, yy) != 0) {
                const double t = 1.0 - static_cast<double>(yy) / std::max(1, body.height - 1);
                plot(c, x + xx, y + yy, ramp_dither(gold, 0.15 + 0.85 * t, xx, yy));
            }
}
