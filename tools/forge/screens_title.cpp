// The title picture ZARORI9, the high-score screen ZARORI12 and the
// farewell picture ZARORI13.
//
// The title menu slides a window over row 2 of the tile sheet at (78, 100),
// shows a changing tile at (218, 100) and reads its three buttons on the
// strip y 162..186: editor x <= 106, play 107..211, quit x >= 212.
//
// On the high-score screen the game writes nine rows (y 44, 57, 66..120):
// the rank in white to x 60, the score to x 180 and the name from x 200 in
// black (the best in the highlight colour); the score line in yellow at
// y 133; the typed name in white at y 150, ending at x 219, with the cursor
// block at 220..225.
#include "forge_art.h"
#include "screens.h"

namespace {

// A sunken window for a tile the title animates, tile corner at (x, y).
void title_window(Canvas& c, int x, int y) {
    gold_frame(c, x - 6, y - 6, x + 36, y + 30, 3);
    fill_box(c, x - 3, y - 3, x + 33, y + 27, UI_NIGHT_0);
    bevel(c, x - 3, y - 3, x + 33, y + 27, 16, 20);
}

void starfield(Canvas& c, int y0, int y1) {
    // Fixed pseudo-random sparkles: the same picture on every run.
    uint32_t s = 12345;
    for (int i = 0; i < 90; ++i) {
        s = s * 1103515245u + 12345u;
        const int x = static_cast<int>((s >> 16) % 320);
        s = s * 1103515245u + 12345u;
        const int y = y0 + static_cast<int>((s >> 16) % static_cast<uint32_t>(y1 - y0 + 1));
        const uint8_t shade = static_cast<uint8_t>(6 + (s >> 8) % 6);
        plot(c, x, y, shade);
        if (i % 9 == 0) {
            plot(c, x - 1, y, 4);
            plot(c, x + 1, y, 4);
            plot(c, x, y - 1, 4);
            plot(c, x, y + 1, 4);
        }
    }
}

}  // namespace

Canvas make_title_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Ramp sky = {{16, 17, 18, 19, 20, 21}};
    vertical_gradient(c, 0, 0, 319, 161, sky, 0.0, 1.0);
    starfield(c, 0, 90);

    heading(c, 0, 319, 14, "ZELTOX 2", 4);
    const BitmapFont& big = label_font_big();
    draw_label_centred(c, big, 0, 319, 60, "DAS SCHIEBE-PUZZLE", 47);

    title_window(c, 78, 100);
    title_window(c, 218, 100);
    const BitmapFont& small = label_font_small();
    draw_label_centred(c, small, 118, 208, 104, "SCHIEBEN", 23);
    draw_label_centred(c, small, 118, 208, 112, "ORDNEN", 23);
    draw_label_centred(c, small, 118, 208, 120, "PUNKTEN", 23);
    for (int x = 120; x <= 206; ++x) {
        plot(c, x, 98, 242);
        plot(c, x, 128, 242);
    }
    draw_small_text(c, (320 - small_text_width("Mit der Maus waehlen")) / 2, 146, "Mit der Maus waehlen", 10);

    button(c, 0, 162, 106, 186, {"EDITOR"}, big);
    button(c, 107, 162, 211, 186, {"SPIELEN"}, big);
    button(c, 212, 162, 319, 186, {"BEENDEN"}, big);
    fill_box(c, 0, 187, 319, 199, UI_NIGHT_0);
    draw_label_centred(c, small, 0, 319, 191, "FREIER DATENSATZ - VIEL SPASS", 21);
    return c;
}

Canvas make_farewell_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Ramp sky = {{16, 17, 18, 19, 20, 21}};
    vertical_gradient(c, 0, 0, 319, 199, sky, 0.0, 1.0);
    starfield(c, 0, 199);
    heading(c, 0, 319, 40, "AUF WIEDERSEHEN", 2);
    heading(c, 0, 319, 70, "BIS BALD !", 2);
    // A row of tiles from the sheet, one of each family's first member.
    const int tiles[] = {1, 6, 7, 9, 11, 27, 29, 30, 32};
    for (int i = 0; i < 9; ++i) {
        const int x = 16 + i * 33;
        fill_box(c, x - 1, 113, x + 31, 138, UI_NIGHT_0);
        paste_tile(c, tiles[i], x, 114);
    }
    const BitmapFont& big = label_font_big();
    draw_label_centred(c, big, 0, 319, 156, "DANKE FUERS SPIELEN", 47);
    draw_small_text(c, (320 - small_text_width("Klick zum Beenden")) / 2, 180, "Klick zum Beenden", 10);
    return c;
}

namespace {

constexpr int ROW_Y[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};

}  // namespace

Canvas make_score_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    themed_background(c, t, 0, 0, 319, 199);
    heading(c, 0, 319, 8, "HIGHSCORES", 2);

    // The table: a dark rank column, a cream plate for scores and names.
    // Its frame keeps two blank rows below the last row (a name with
    // descenders reaches row 127).
    slate_panel(c, 22, 37, 297, 131);
    dark_inset(c, 26, 40, 64, 129);
    cream_plate(c, 66, 40, 293, 129);
    // The best row stands out on a warmer band.
    fill_box(c, 68, 42, 291, 53, UI_CREAM_1);
    for (int x = 68; x <= 291; ++x) plot(c, x, 54, UI_CREAM_2);
    // Every other row on a lighter band, across the rank column too: the
    // ranks 9 rows apart read as rows, each with a blank row of its own
    // band above and below.
    for (int i = 2; i < 9; i += 2) {
        fill_box(c, 68, ROW_Y[i] - 1, 291, ROW_Y[i] + 7, UI_CREAM_1);
        fill_box(c, 27, ROW_Y[i] - 1, 63, ROW_Y[i] + 7, UI_NIGHT_0 + 2);
    }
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
