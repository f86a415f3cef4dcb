// The box images: the sound settings box REZIRA2 (drawn at 80, 20), the
// question box REZIRA3 and the message box REZIRA4 (both at 50, 20), and
// their PCX encoding. The game draws them on a black screen and writes its
// texts over them, so the places below are screen positions minus the
// box's corner.
//
// The game's decoder reads the pixel data as one stream and takes a lone
// 0xC0 for a pixel, while standard readers take it for an empty run;
// writing every value of 192 and more as a run (and no row padding, since
// the width is even) makes both see the same.
#include "forge_art.h"
#include "kit.h"
#include "screens.h"

namespace {

constexpr int HEADER_SIZE = 128;
constexpr int MAX_RUN = 63;
constexpr uint8_t RUN_FLAG = 0xC0;
constexpr uint8_t PALETTE_MARK = 0x0C;

void put16(Bytes& b, size_t at, int value) {
    b[at] = static_cast<uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

uint8_t scale_6_to_8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

Bytes pcx_encode(const Canvas& picture, const uint8_t* palette6) {
    Bytes out(HEADER_SIZE, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version with a 256-colour palette
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, picture.width - 1);
    put16(out, 10, picture.height - 1);
    put16(out, 12, 320);  // resolution: the game's screen
    put16(out, 14, 200);
    for (int i = 0; i < 48; ++i) out[16 + static_cast<size_t>(i)] = scale_6_to_8(palette6[i]);
    out[65] = 1;  // planes
    put16(out, 66, picture.width);
    put16(out, 68, 1);  // colour palette
    put16(out, 70, 320);
    put16(out, 72, 200);

    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const uint8_t v = pixel_at(picture, x, y);
            int run = 1;
            while (x + run < picture.width && run < MAX_RUN && pixel_at(picture, x + run, y) == v) ++run;
            if (run == 1 && v < RUN_FLAG) {
                out.push_back(v);
            } else {
                out.push_back(static_cast<uint8_t>(RUN_FLAG | run));
                out.push_back(v);
            }
            x += run;
        }
    }

    out.push_back(PALETTE_MARK);
    for (int i = 0; i < FORGE_PALETTE_SIZE; ++i) out.push_back(scale_6_to_8(palette6[i]));
    return out;
}

namespace {

constexpr int DIALOG_WIDTH = 220;  // centred on the screen from x 50
constexpr int DIALOG_HEIGHT = 104;
constexpr int SOUND_WIDTH = 160;  // centred from x 80
constexpr int SOUND_HEIGHT = 144;

void box_frame(Canvas& c) {
    const int x1 = c.width - 1, y1 = c.height - 1;
    fill_box(c, 0, 0, x1, y1, 21);
    outline_box(c, 0, 0, x1, y1, 16);
    bevel(c, 1, 1, x1 - 1, y1 - 1, 23, 18);
    bevel(c, 2, 2, x1 - 2, y1 - 2, 22, 19);
}

// A dark band lit a little from above, for a white line of text.
void title_band(Canvas& c, int x0, int y0, int x1, int y1) {
    const Ramp band = {{16, 17, 18, 19}};
    vertical_gradient(c, x0, y0, x1, y1, band, 0.9, 0.1);
    bevel(c, x0, y0, x1, y1, 17, 22);
}

// Question and message boxes. Line i of text is centred at screen y
// 30 + 10 i: line 0 (white) on the title band, lines 1..5 (black) on the
// cream body; the buttons cover y 94..114 (box 74..94), OK / yes at x
// 85..154, no at 160..229.
Canvas dialog_box(bool question) {
    Canvas c = make_canvas(DIALOG_WIDTH, DIALOG_HEIGHT, 21);
    box_frame(c);
    title_band(c, 3, 3, DIALOG_WIDTH - 4, 18);
    fill_box(c, 3, 19, DIALOG_WIDTH - 4, DIALOG_HEIGHT - 4, UI_CREAM_0);
    bevel(c, 3, 19, DIALOG_WIDTH - 4, DIALOG_HEIGHT - 4, UI_CREAM_1, UI_CREAM_3);
    for (int x = 8; x <= DIALOG_WIDTH - 9; ++x) plot(c, x, 70, UI_CREAM_2);
    const BitmapFont& big = label_font_big();
    if (question) {
        button(c, 35, 74, 104, 94, {"JA"}, big);
        button(c, 110, 74, 179, 94, {"NEIN"}, big);
    } else {
        button(c, 35, 74, 104, 94, {"OK"}, big);
        // A notice sign where a question box has its no button.
        const int cx = 144, top = 75;
        fill_polygon(c, {cx, top, cx + 11, top + 18, cx - 11, top + 18}, UI_CREAM_3);
        fill_polygon(c, {cx, top + 3, cx + 8, top + 16, cx - 8, top + 16}, UI_YELLOW);
        fill_box(c, cx - 1, top + 7, cx, top + 12, UI_CREAM_3);
        fill_box(c, cx - 1, top + 14, cx, top + 15, UI_CREAM_3);
    }
    return c;
}

// The sound box. Screen places: driver notes at x 84, y 51 and 61 (white),
// switch states "AN" / "AUS" at x 150, y 82 and 102 (white); zones x
// 84..186, music y 78..93, effects 98..113, leave 138..153.
Canvas sound_box() {
    Canvas c = make_canvas(SOUND_WIDTH, SOUND_HEIGHT, 21);
    box_frame(c);
    title_band(c, 3, 3, SOUND_WIDTH - 4, 23);
    heading(c, 3, SOUND_WIDTH - 4, 9, "SOUND", 1);
    // The notes about missing drivers, on a dark band.
    fill_box(c, 3, 26, SOUND_WIDTH - 4, 51, UI_NIGHT_0);
    for (int x = 3; x <= SOUND_WIDTH - 4; ++x) {
        plot(c, x, 26, 17);
        plot(c, x, 51, 23);
    }
    fill_box(c, 3, 53, SOUND_WIDTH - 4, SOUND_HEIGHT - 4, UI_CREAM_0);
    bevel(c, 3, 53, SOUND_WIDTH - 4, SOUND_HEIGHT - 4, UI_CREAM_1, UI_CREAM_3);

    const BitmapFont& big = label_font_big();
    const int left = 84 - 80, right = 186 - 80;
    const char* names[2] = {"MUSIK", "EFFEKTE"};
    for (int i = 0; i < 2; ++i) {
        const int top = (i == 0 ? 78 : 98) - 20, bottom = top + 15;
        button(c, left, top, right, bottom, {}, big);
        button_label(c, big, left + 4, top + 4, names[i]);
        // The state window under "AN" / "AUS" (screen x 150..167).
        const int wx0 = 150 - 80 - 3, wx1 = 168 - 80 + 2;
        fill_box(c, wx0, top + 2, wx1, bottom - 2, UI_BUTTON_OUTLINE);
        bevel(c, wx0, top + 2, wx1, bottom - 2, UI_BUTTON_SHADOW, UI_BUTTON_SHINE);
    }
    button(c, left, 138 - 20, right, 153 - 20, {"ZURUECK"}, big);
    draw_small_text(c, 7, 101, "Klick schaltet um", 19);

    // A loudspeaker and two notes on the right.
    const int sx = 118, sy = 70;
    fill_box(c, sx, sy + 6, sx + 6, sy + 16, 243);
    fill_polygon(c, {sx + 6, sy + 6, sx + 16, sy - 2, sx + 16, sy + 24, sx + 6, sy + 16}, 245);
    for (int k = 0; k < 3; ++k)
        for (int y = sy + 2 - 3 * k; y <= sy + 20 + 3 * k; ++y) plot(c, sx + 20 + 4 * k, y, k == 1 ? 44 : 45);
    for (int n = 0; n < 2; ++n) {
        const int nx = 120 + 18 * n, ny = 104 + 6 * n;
        fill_ellipse(c, nx, ny, 3, 2, 19);
        fill_box(c, nx + 2, ny - 12, nx + 3, ny, 19);
        fill_box(c, nx + 3, ny - 12, nx + 7, ny - 10, 19);
    }
    return c;
}

}  // namespace

Canvas forge_box_picture(int number) {
    switch (number) {
    case 2: return sound_box();
    case 3: return dialog_box(true);
    default: return dialog_box(false);
    }
}

BoxPlace forge_box_place(int number) { return number == 2 ? BoxPlace{80, 20} : BoxPlace{50, 20}; }

Bytes forge_box_image(int number) {
    uint8_t palette[FORGE_PALETTE_SIZE];
    forge_palette(palette);
    return pcx_encode(forge_box_picture(number), palette);
}
