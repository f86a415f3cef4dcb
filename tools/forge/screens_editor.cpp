// The editor screen ZARORI4: the goal field on the left, the tile to place
// at (210, 9) with its three tile buttons, the column of level buttons on
// the right, the bottom bar, and a cream plate for the texts the editor
// writes at x 205 (y 70, 80, 120, 130), set into the field's frame.
#include "forge_art.h"
#include "screens.h"

namespace {

void small_arrow(Canvas& c, int cx, int cy, int dir) {
    // dir -1 points up, +1 down: a triangle 7 wide and 4 deep.
    for (int k = 0; k < 4; ++k)
        for (int s = -k; s <= k; ++s) plot(c, cx + s, cy + dir * (1 - k), UI_BUTTON_LABEL);
}

void icon_button(Canvas& c, int x0, int y0, int x1, int y1, const std::vector<std::string>& lines, int arrow) {
    // With an arrow the lines move up to make room for it.
    button(c, x0, y0, x1, arrow != 0 ? y1 - 8 : y1, lines, label_font_small());
    if (arrow != 0) {
        fill_box(c, x0 + 2, y1 - 9, x1 - 2, y1 - 2, UI_BUTTON_FACE_DARK);
        for (int x = x0 + 2; x <= x1 - 2; ++x) plot(c, x, y1 - 1, UI_BUTTON_SHADOW);
        for (int x = x0; x <= x1; ++x) plot(c, x, y1, UI_BUTTON_OUTLINE);
        for (int y = y1 - 9; y < y1; ++y) {
            plot(c, x0, y, UI_BUTTON_OUTLINE);
            plot(c, x1, y, UI_BUTTON_OUTLINE);
            plot(c, x0 + 1, y, UI_BUTTON_SHINE);
            plot(c, x1 - 1, y, UI_BUTTON_SHADOW);
        }
        small_arrow(c, (x0 + x1) / 2, y1 - 5, arrow);
    }
}

}  // namespace

Canvas make_editor_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    const Theme t = theme_play();
    themed_background(c, t, 0, 0, 319, 199);

    // Goal field, framed like the play board but without push margins.
    fill_box(c, 2, 3, 203, 168, t.rail_face);
    bevel(c, 2, 3, 203, 168, t.rail_light, t.rail_dark);
    board_well(c, t, 9, 10);
    bevel(c, 7, 8, 202, 166, t.rail_dark, t.rail_light);

    // The tile to place and the buttons that change it.
    slate_panel(c, 205, 3, 254, 50);
    tile_socket(c, 210, 9);
    const BitmapFont& small = label_font_small();
    draw_label_centred(c, small, 206, 245, 40, "STEIN", 246);
    button(c, 256, 0, 286, 15, {"-"}, label_font_big());
    button(c, 256, 16, 286, 31, {"+"}, label_font_big());
    button(c, 256, 32, 286, 47, {"ALLE"}, small);

    // Texts the editor writes: LEVEL n, ORIGINALFELD !, the move counts,
    // from x 205 to 284 at most. The plate takes the field frame's rim
    // beside them and reaches the level buttons, and its own rim is soft,
    // so the lines keep clear of the board's well on the left and of the
    // buttons' outline on the right.
    fill_box(c, 201, 66, 287, 141, UI_CREAM_0);
    bevel(c, 201, 66, 287, 141, UI_CREAM_1, UI_CREAM_1);
    for (int x = 206; x <= 282; ++x) plot(c, x, 104, UI_CREAM_2);

    // Level column.
    icon_button(c, 288, 0, 319, 31, {"LEVEL"}, -1);
    icon_button(c, 288, 32, 319, 63, {"LEVEL"}, 1);
    button(c, 288, 64, 319, 95, {"SPIEL", "FELD"}, small);
    button(c, 288, 96, 319, 127, {"ORG", "ZU", "PLAY"}, small);
    button(c, 288, 128, 319, 159, {"PASS", "CODE"}, small);
    button(c, 288, 160, 319, 191, {"ALLE", "SPEI-", "CHERN"}, small);
    fill_box(c, 288, 192, 319, 199, 17);

    // Bottom bar; x 96 belongs to no button.
    button(c, 0, 168, 31, 199, {"CREA"}, small);
    button(c, 32, 168, 63, 199, {"TEST"}, small);
    button(c, 64, 168, 95, 199, {"BILD"}, small);
    fill_box(c, 96, 168, 96, 199, 17);
    button(c, 97, 168, 127, 199, {"ENDE"}, small);

    slate_panel(c, 130, 174, 285, 197);
    heading(c, 130, 285, 181, "LEVEL-EDITOR", 1);
    return c;
}
