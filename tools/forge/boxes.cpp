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

// Every text the game writes into a box keeps 4 calm pixels to any edge:
// the bodies are plain slate, and the shading around them steps softly
// (each step under 1.6:1), so only lines away from the texts stand out.
constexpr uint8_t BODY = 22;   // black text 6:1, white 3.5:1
constexpr uint8_t DEEP = 21;   // under white text, 5.4:1
constexpr uint8_t LIGHT = 23;  // soft rim, lit side
constexpr uint8_t SHADE = 20;  // soft rim, shaded side

// Question and message boxes. Line i of text is centred at screen y
// 30 + 10 i: line 0 (white) on a deeper title band that fades softly into
// the body, lines 1..5 (black) on the body; the buttons cover y 94..114
// (box 74..94), OK / yes at x 85..154, no at 160..229. The texts reach
// from screen x 61 to 248 at most, so the frame's inner edge at box x 4
// leaves them 7 pixels.
Canvas dialog_box(bool question) {
    const int x1 = DIALOG_WIDTH - 1, y1 = DIALOG_HEIGHT - 1;
    Canvas c = make_canvas(DIALOG_WIDTH, DIALOG_HEIGHT, BODY);
    outline_box(c, 0, 0, x1, y1, 16);
    bevel(c, 1, 1, x1 - 1, y1 - 1, LIGHT, 17);
    bevel(c, 2, 2, x1 - 2, y1 - 2, BODY, 19);
    bevel(c, 3, 3, x1 - 3, y1 - 3, LIGHT, SHADE);
    fill_box(c, 4, 4, x1 - 4, 18, DEEP);
    // Rivets in the corners of the band, clear of every line of text.
    for (const int x : {7, x1 - 7}) {
        plot(c, x, 8, LIGHT);
        plot(c, x, 9, 18);
    }
    const BitmapFont& big = label_font_big();
    if (question) {
        button(c, 35, 74, 104, 94, {"JA"}, big);
        button(c, 110, 74, 179, 94, {"NEIN"}, big);
    } else {
        button(c, 35, 74, 104, 94, {"OK"}, big);
        // A notice sign where a question box has its no button.
        const int cx = 144, top = 75;
        fill_polygon(c, {cx, top, cx + 11, top + 18, cx - 11, top + 18}, 16);
        fill_polygon(c, {cx, top + 3, cx + 8, top + 16, cx - 8, top + 16}, UI_YELLOW);
        fill_box(c, cx - 1, top + 7, cx, top + 12, 16);
        fill_box(c, cx - 1, top + 14, cx, top + 15, 16);
    }
    return c;
}

// A switch: the name on the amber face, the state written by the game on
// the dark end (screen x 146..186), whose edges keep 4 pixels to it. The
// buttons are 16 rows high: only the small face leaves a label 4 free
// rows above and below, as the texts in the box have.
void switch_button(Canvas& c, int x0, int y0, int x1, int y1, const char* name) {
    const int split = 146 - 80;
    button(c, x0, y0, split - 1, y1, {name}, label_font_small());
    fill_box(c, split, y0, x1, y1, UI_BUTTON_OUTLINE);
}

// A loudspeaker sending waves to the right; (x, y) the top of its magnet.
void loudspeaker(Canvas& c, int x, int y) {
    fill_box(c, x, y + 6, x + 6, y + 16, 243);
    fill_polygon(c, {x + 6, y + 6, x + 16, y - 2, x + 16, y + 24, x + 6, y + 16}, 245);
    for (int k = 0; k < 3; ++k)
        for (int wy = y + 2 - 3 * k; wy <= y + 20 + 3 * k; ++wy) plot(c, x + 20 + 4 * k, wy, k == 1 ? 46 : 45);
}

// An eighth note; (x, y) the middle of its head.
void note(Canvas& c, int x, int y) {
    fill_ellipse(c, x, y, 3, 2, 16);
    fill_box(c, x + 2, y - 12, x + 3, y, 16);
    fill_box(c, x + 3, y - 12, x + 7, y - 10, 16);
}

// The sound box. Screen places: driver notes at x 84, y 51 and 61 (white),
// switch states "AN" / "AUS" at x 150, y 82 and 102 (white); zones x
// 84..186, music y 78..93, effects 98..113, leave 138..153. The notes
// start 4 pixels from the box's left edge, so the rim there is soft; they
// reach box x 96 at most, so the loudspeaker stands in the band beside
// them, and the notes of music beside the switches.
Canvas sound_box() {
    const int x1 = SOUND_WIDTH - 1, y1 = SOUND_HEIGHT - 1;
    Canvas c = make_canvas(SOUND_WIDTH, SOUND_HEIGHT, DEEP);
    bevel(c, 0, 0, x1, y1, BODY, SHADE);
    heading(c, 3, x1 - 3, 6, "SOUND", 1);
    for (int x = 10; x <= x1 - 10; ++x) plot(c, x, 24, 243);

    const int left = 84 - 80, right = 186 - 80;
    switch_button(c, left, 78 - 20, right, 93 - 20, "MUSIK");
    switch_button(c, left, 98 - 20, right, 113 - 20, "EFFEKTE");
    button(c, left, 138 - 20, right, 153 - 20, {"ZURUECK"}, label_font_small());
    draw_small_text(c, 7, 101, "Klick schaltet um", LIGHT);

    loudspeaker(c, 114, 31);
    note(c, 120, 78);
    note(c, 138, 86);
    note(c, 124, 106);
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
