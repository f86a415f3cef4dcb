// The screens with the board: the level play background (ZARORI0), the
// recording and test background (ZARORI10), the bonus-game backgrounds
// (ZARORI6 easy, ZARORI11 hard), the task screen (ZARORI7), and the panel
// beside the board they share. Places follow where the game draws: held
// tile (228, 9), level number to x 312 at y 8, score digits rows 95..118,
// move limit to x 310 at y 130, move digits rows 146..169; in the bonus
// games the next queued tile (268, 9) with the queue length to x 299 at
// y 35, and the countdown the console writes at (248, 56)..(287, 63).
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
    // The hint keeps to rows 46..63, which the result banner covers whole.
    const uint8_t hint = 11;
    draw_small_text(c, 218, 46, "AUFGABE zeigt", hint);
    draw_small_text(c, 218, 56, "das Ziel.", hint);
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
    draw_label(c, small, (plate_right + 1 - text_width(small, plate_text)) / 2, 191, plate_text, 245);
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
    std::vector<LabelBox>* labels = record_labels(nullptr);  // the mask is no label of the picture
    draw_label(body, big, 0, 0, text, 1, scale);
    record_labels(labels);
    const Ramp gold = {{242, 243, 244, 245, 246, 247}};
    for (int yy = 0; yy < body.height; ++yy)
        for (int xx = 0; xx < body.width; ++xx)
            if (pixel_at(body, xx, yy) != 0) {
                const double t = 1.0 - static_cast<double>(yy) / std::max(1, body.height - 1);
                plot(c, x + xx, y + yy, ramp_dither(gold, 0.15 + 0.85 * t, xx, yy));
            }
}

namespace {

void under_board(Canvas& c, const Theme& t) {
    fill_box(c, 0, 175, 210, 185, t.back.shades[1]);
    for (int x = 0; x <= 210; ++x) plot(c, x, 175, t.rail_dark);
}

}  // namespace

Canvas make_play_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    play_board(c, t);
    under_board(c, t);
    side_panel(c);
    level_badge(c);
    score_box(c);
    moves_box(c, "ZUEGE", true);
    button_strip(c, 88, "ZELTOX 2");
    const BitmapFont& small = label_font_small();
    button(c, 89, 186, 131, 199, {"AUFGABE"}, small);
    button(c, 132, 186, 188, 199, {"NEUSTART"}, small);
    button(c, 189, 186, 230, 199, {"SOUND"}, small);
    button(c, 231, 186, 286, 199, {"NEUES SPIEL"}, small);
    button(c, 287, 186, 318, 199, {"ENDE"}, small);
    return c;
}

Canvas make_record_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    play_board(c, t);
    under_board(c, t);
    side_panel(c);
    level_badge(c);
    // The captions "CREAT LEVEL" / "TESTE LEVEL", "LEVEL n", "SPIELFELD !"
    // are drawn here at x 220, y 50, 60 and 70.
    cream_plate(c, 213, 45, 311, 80);
    dark_inset(c, 212, 83, 312, 121);
    // Recording the start field and testing the level share this picture:
    // the hint holds for both.
    const uint8_t hint = 11;
    draw_small_text(c, 217, 90, "Schieben wie", hint);
    draw_small_text(c, 217, 99, "im Spiel,", hint);
    draw_small_text(c, 217, 108, "FERTIG beendet.", hint);
    moves_box(c, "ZUEGE", true);
    button_strip(c, 88, "EDITOR");
    fill_box(c, 189, 187, 189, 199, 17);
    const BitmapFont& small = label_font_small();
    button(c, 89, 186, 131, 199, {"AUFGABE"}, small);
    button(c, 132, 186, 188, 199, {"NEUSTART"}, small);
    button(c, 190, 186, 319, 199, {"FERTIG"}, small);
    return c;
}

Canvas make_task_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    themed_background(c, t, 0, 0, 319, 199);
    heading(c, 0, 319, 2, "ORIGINALFELD", 1);
    // Goal tiles go to x 66 + 32 (c - 1), y 24 + 26 (r - 1). The half-size
    // copy in the play screen takes every second pixel of 66..262 x 24..182,
    // so the frame's right and bottom edges show in it too.
    gold_frame(c, 58, 16, 264, 181, 4);
    board_well(c, t, 66, 24);
    fill_box(c, 62, 20, 260, 22, UI_NIGHT_0);
    fill_box(c, 62, 20, 64, 178, UI_NIGHT_0);
    fill_box(c, 259, 20, 260, 178, UI_NIGHT_0);
    fill_box(c, 62, 180, 260, 177 + 1, UI_NIGHT_0);
    // The task line is typed at y 183 in white, rows 183..190: its band
    // keeps a calm row above and four below.
    fill_box(c, 0, 182, 319, 194, UI_NIGHT_0);
    for (int x = 0; x <= 319; ++x) {
        if (x < 58 || x > 264) plot(c, x, 181, 242);
        plot(c, x, 195, 242);
    }
    // Two pillars beside the frame say what the picture is.
    const BitmapFont& big = label_font_big();
    for (int side = 0; side < 2; ++side) {
        const int x0 = side == 0 ? 14 : 278, x1 = x0 + 29;
        slate_panel(c, x0, 40, x1, 158);
        const char* word = side == 0 ? "ZIEL" : "BILD";
        for (int i = 0; i < 4; ++i) {
            const std::string letter(1, word[i]);
            const int lx = x0 + (30 - text_width(big, letter)) / 2;
            draw_label_shadowed(c, big, lx, 52 + 26 * i, letter, 246, 240);
        }
    }
    return c;
}

Canvas make_bonus_screen(bool hard) {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = hard ? theme_hard_bonus() : theme_easy_bonus();
    play_board(c, t);
    fill_box(c, 0, 175, 210, 185, t.back.shades[1]);
    for (int x = 0; x <= 210; ++x) plot(c, x, 175, t.rail_dark);
    side_panel(c);

    // The queue: its next tile and, under it, how many wait.
    dark_inset(c, 264, 5, 302, 45);
    fill_box(c, 266, 7, 300, 33, 17);
    fill_box(c, 268, 9, 298, 32, 18);
    bevel(c, 267, 8, 299, 33, 17, 20);

    const BitmapFont& big = label_font_big();
    draw_label_shadowed(c, big, 215, 56, "ZEIT", 246, 240);
    // The console clears its character cells to black.
    dark_inset(c, 245, 52, 290, 67);
    fill_box(c, 246, 53, 289, 66, UI_BLACK);

    const BitmapFont& small = label_font_small();
    draw_label(c, small, 309 - text_width(small, "PUNKTE"), 86, "PUNKTE", 246);
    for (int x = 218; x <= 279; ++x) plot(c, x, 88, 242);
    digit_field(c, 213, 93, 311, 120);
    moves_box(c, "STEINE", false);

    button_strip(c, 189, hard ? "VERSCHAERFTES BONUSSPIEL" : "LEICHTES BONUSSPIEL");
    button(c, 190, 186, 230, 199, {"SOUND"}, small);
    button(c, 231, 186, 286, 199, {"FERTIG"}, small);
    button(c, 287, 186, 318, 199, {"ENDE"}, small);
    return c;
}
