// The backgrounds of the easy (ZARORI6) and hard (ZARORI11) bonus games.
// Beside the board: the held tile, the next queued tile with the queue
// length under it (to x 299 at y 35), the countdown the console writes at
// (248, 56)..(287, 63), the score for the tally and the removed tiles.
#include "forge_art.h"
#include "screens.h"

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
