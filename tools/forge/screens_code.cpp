// The pass-code screen ZARORI3. Its top strip holds the five symbol cards
// (symbol s at x 64 (s - 1), 64 x 64); rows 76..139 hold the five empty
// slots. After a solved level the game copies rows 76..140 to the top of
// the screen, colour 0 see-through, and types "Pass-Code LEVEL Nr. n" in
// black at y 54, across the cards. So every card, symbol or empty slot,
// ends in the same shelf (its rows 51..63) with no border across it, and
// the cards stand on one unbroken shelf that the text is written on.
// Nothing in those rows is colour 0.
#include "forge_art.h"
#include "screens.h"

namespace {

constexpr int CARD = 64;
constexpr int SLOT_TOP = 76;

// Fills a shape given as a mask with a ramp lit from the top left and
// rings it with a dark outline.
void shaded_shape(Canvas& c, const Canvas& mask, int ox, int oy, const Ramp& ramp, uint8_t outline) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (pixel_at(mask, x, y) != 0) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (pixel_at(mask, x + dx, y + dy) != 0) edge = true;
            if (edge) plot(c, ox + x, oy + y, outline);
        }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (pixel_at(mask, x, y) == 0) continue;
            const double t = 1.0 - (x + y) / static_cast<double>(mask.width + mask.height);
            // A rim one pixel inside the outline on the lower right.
            const bool rim = pixel_at(mask, x + 1, y + 1) == 0;
            plot(c, ox + x, oy + y, rim ? ramp.shades[0] : ramp_dither(ramp, t, x, y));
        }
}

Canvas symbol_mask(int symbol) {
    Canvas m = make_canvas(CARD, CARD, 0);
    const int cx = 32, cy = 25;
    switch (symbol) {
    case 1:  // sun
        fill_ellipse(m, cx, cy, 12, 12, 1);
        for (int k = 0; k < 8; ++k) {
            static const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            static const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
            const bool diagonal = DX[k] != 0 && DY[k] != 0;
            for (int i = diagonal ? 11 : 15; i <= (diagonal ? 15 : 21); ++i)
                fill_box(m, cx + DX[k] * i - 1, cy + DY[k] * i - 1, cx + DX[k] * i + 1, cy + DY[k] * i + 1, 1);
        }
        break;
    case 2: {  // crescent moon
        fill_ellipse(m, cx - 2, cy, 20, 20, 1);
        Canvas cut = make_canvas(CARD, CARD, 0);
        fill_ellipse(cut, cx + 9, cy - 6, 17, 17, 1);
        for (size_t i = 0; i < m.pixels.size(); ++i)
            if (cut.pixels[i] != 0) m.pixels[i] = 0;
        break;
    }
    case 3:  // five-pointed star
        fill_polygon(m, {32, 2, 38, 18, 55, 18, 41, 28, 47, 45, 32, 35, 17, 45, 23, 28, 9, 18, 26, 18}, 1);
        break;
    case 4:  // heart
        fill_ellipse(m, 22, 16, 11, 11, 1);
        fill_ellipse(m, 42, 16, 11, 11, 1);
        fill_polygon(m, {11, 19, 53, 19, 32, 46}, 1);
        break;
    default:  // fir tree
        fill_polygon(m, {32, 2, 46, 19, 18, 19}, 1);
        fill_polygon(m, {32, 10, 51, 32, 13, 32}, 1);
        fill_polygon(m, {32, 19, 55, 43, 9, 43}, 1);
        break;
    }
    return m;
}

Ramp symbol_ramp(int symbol) {
    switch (symbol) {
    case 1: return {{37, 244, 245, 36, 246}};
    case 2: return {{44, 45, 46, 47}};
    case 3: return {{39, 38, 38, 40}};
    case 4: return {{252, 253, 254, 40}};
    default: return {{248, 249, 250, 251}};
    }
}

constexpr int SHELF = 51;  // first row of the shelf in a card

// The shelf under a card: plain cream lit softly from above, each step
// under 1.6:1, so the typed line has no edge near it.
void shelf(Canvas& c, int x, int y) {
    fill_box(c, x, y + SHELF, x + CARD - 1, y + CARD - 1, UI_CREAM_1);
    for (int i = 0; i < CARD; ++i) {
        plot(c, x + i, y + SHELF - 1, 242);
        plot(c, x + i, y + SHELF, UI_CREAM_0);
        plot(c, x + i, y + CARD - 1, UI_CREAM_2);
    }
}

void card_base(Canvas& c, int x, int y, uint8_t face, uint8_t light, uint8_t dark) {
    const int bottom = y + SHELF - 2;
    fill_box(c, x, y, x + CARD - 1, bottom, face);
    bevel(c, x, y, x + CARD - 1, bottom, light, dark);
    bevel(c, x + 1, y + 1, x + CARD - 2, bottom - 1, light, dark);
    shelf(c, x, y);
}

void symbol_card(Canvas& c, int symbol) {
    const int x = CARD * (symbol - 1);
    card_base(c, x, 0, UI_CREAM_0, 247, 243);
    shaded_shape(c, symbol_mask(symbol), x, 0, symbol_ramp(symbol), 17);
    if (symbol == 5) fill_box(c, x + 29, 44, x + 34, 48, 241);  // the tree's trunk
}

void empty_slot(Canvas& c, int slot) {
    const int x = CARD * slot;
    card_base(c, x, SLOT_TOP, UI_CREAM_1, UI_CREAM_2, UI_CREAM_0);
    const int bottom = SLOT_TOP + SHELF - 6;
    for (int i = 4; i < CARD - 4; ++i)
        if ((i / 3) % 2 == 0) {
            plot(c, x + i, SLOT_TOP + 4, UI_CREAM_3);
            plot(c, x + i, bottom, UI_CREAM_3);
        }
    for (int i = SLOT_TOP + 4; i <= bottom; ++i)
        if (((i - SLOT_TOP) / 3) % 2 == 0) {
            plot(c, x + 4, i, UI_CREAM_3);
            plot(c, x + CARD - 5, i, UI_CREAM_3);
        }
    const BitmapFont& big = label_font_big();
    draw_label_centred(c, big, x, x + CARD - 1, SLOT_TOP + 10, "?", UI_CREAM_2, 3);
}

}  // namespace

Canvas make_code_screen() {
    Canvas c = make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, UI_NIGHT_0);
    themed_background(c, theme_play(), 0, 141, 319, 199);
    for (int s = 1; s <= 5; ++s) symbol_card(c, s);
    // The band of the refusal "PASSWORT SCHON VORHANDEN !" at y 66 in red.
    fill_box(c, 0, 64, 319, 75, UI_NIGHT_0);
    for (int x = 0; x <= 319; ++x) plot(c, x, 64, 242);
    for (int slot = 0; slot < 5; ++slot) empty_slot(c, slot);
    for (int x = 0; x <= 319; ++x) plot(c, x, 140, 242);

    heading(c, 0, 319, 145, "PASS-CODE", 1);
    draw_small_text(c, (FORGE_SCREEN_WIDTH - small_text_width("Symbole anklicken, dann OK")) / 2, 158,
                    "Symbole anklicken, dann OK", 12);
    const BitmapFont& big = label_font_big();
    button(c, 52, 169, 155, 189, {"LOESCHEN"}, big);
    button(c, 161, 169, 263, 189, {"OK"}, big);
    return c;
}
