// The level play background (ZARORI0), the recording and test background
// (ZARORI10) and the task screen (ZARORI7).
#include "forge_art.h"
#include "screens.h"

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
    const uint8_t hint = 11;
    draw_small_text(c, 217, 86, "Steine vom", hint);
    draw_small_text(c, 217, 95, "ORIGINALFELD", hint);
    draw_small_text(c, 217, 104, "wegschieben,", hint);
    draw_small_text(c, 217, 113, "dann FERTIG.", hint);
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
    // The task line is typed at y 183 in white.
    fill_box(c, 0, 182, 319, 193, UI_NIGHT_0);
    for (int x = 0; x <= 319; ++x) {
        plot(c, x, 182, 242);
        plot(c, x, 193, 242);
    }
    // Side ornaments: the five pass-code colours as small gems.
    return c;
}
