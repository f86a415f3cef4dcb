// The high-score screen ZARORI12. The game writes nine rows (y 44, 57,
// 66..120): the rank in white to x 60, the score to x 180 and the name
// from x 200 in black (the best in the highlight colour); the score line
// in yellow at y 133; the typed name in white at y 150, ending at x 219,
// with the cursor block at 220..225.
#include "forge_art.h"
#include "screens.h"

namespace {

constexpr int ROW_Y[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};

}  // namespace

Canvas make_score_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    themed_background(c, t, 0, 0, 319, 199);
    heading(c, 0, 319, 8, "HIGHSCORES", 2);

    // The table: a dark rank column, a cream plate for scores and names.
    slate_panel(c, 22, 37, 297, 131);
    dark_inset(c, 26, 40, 64, 128);
    cream_plate(c, 66, 40, 293, 128);
    // The best row stands out on a warmer band.
    fill_box(c, 68, 42, 291, 53, UI_CREAM_1);
    for (int x = 68; x <= 291; ++x) plot(c, x, 54, UI_CREAM_2);
    for (int i = 2; i < 9; i += 2) fill_box(c, 68, ROW_Y[i] - 1, 291, ROW_Y[i] + 7, UI_CREAM_1);
    // A gold crown beside the best rank.
    const int crown[] = {30, 50, 30, 44, 33, 47, 36, 43, 39, 47, 42, 44, 42, 50};
    fill_polygon(c, std::vector<int>(crown, crown + 14), 245);
    for (int x = 30; x <= 42; ++x) plot(c, x, 50, 243);
    for (int i = 0; i < 9; ++i)
        for (int x = 186; x <= 194; x += 4) plot(c, x, ROW_Y[i] + 6, UI_CREAM_3);

    // Score line and name entry on one dark band.
    dark_inset(c, 22, 131, 297, 163);
    dark_inset(c, 130, 147, 229, 160);
    const BitmapFont& small = label_font_small();
    draw_label(c, small, 100, 152, "NAME", 23);

    const BitmapFont& big = label_font_big();
    button(c, 52, 169, 155, 189, {"LOESCHEN"}, big);
    button(c, 161, 169, 263, 189, {"WEITER"}, big);
    return c;
}
