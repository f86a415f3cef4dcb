// The forge's drawing kit: an indexed-colour canvas, shapes, ramps and the
// bitmap fonts used for labels baked into the pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

Canvas make_canvas(int width, int height, uint8_t colour);

// Writes one pixel; positions outside the canvas are skipped.
void plot(Canvas& c, int x, int y, uint8_t colour);
uint8_t pixel_at(const Canvas& c, int x, int y);

// Rectangles are given by inclusive corners.
void fill_box(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void outline_box(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour);
void fill_polygon(Canvas& c, const std::vector<int>& xy, uint8_t colour);

// A light top/left edge and a dark bottom/right edge, width 1.
void bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark);

// A run of palette indices from dark to light.
struct Ramp {
    std::vector<uint8_t> shades;
};

// Fills with the ramp from top (t = 0) to bottom (t = 1), ordered dither
// between neighbouring shades so no band edge shows.
void vertical_gradient(Canvas& c, int x0, int y0, int x1, int y1, const Ramp& ramp, double from, double to);
// Ramp shade at t in 0..1 with a 4x4 ordered dither for position (x, y).
uint8_t ramp_dither(const Ramp& ramp, double t, int x, int y);

// Copies a rectangle of another canvas; colour 0 is skipped when
// transparent is set.
void paste(Canvas& target, int tx, int ty, const Canvas& source, int sx, int sy, int w, int h, bool transparent);

// Replaces every pixel of one colour inside a rectangle.
void recolour(Canvas& c, int x0, int y0, int x1, int y1, uint8_t from, uint8_t to);

// Bitmap fonts. A glyph is rows of '#' and '.', all of one length.
struct Glyph {
    char code;
    std::vector<const char*> rows;
};
struct BitmapFont {
    int height;
    int spacing;      // empty columns after each glyph
    int space_width;  // advance of ' '
    std::vector<Glyph> glyphs;
};

const BitmapFont& label_font_big();    // 9 rows, bold capitals and digits
const BitmapFont& label_font_small();  // 5 rows, capitals and digits

int text_width(const BitmapFont& font, const std::string& text, int scale = 1);
// Draws text with its top-left corner at (x, y); every glyph pixel is a
// scale x scale block.
void draw_label(Canvas& c, const BitmapFont& font, int x, int y, const std::string& text, uint8_t colour,
                int scale = 1);
// Centred on the rectangle's width, top at y.
void draw_label_centred(Canvas& c, const BitmapFont& font, int x0, int x1, int y, const std::string& text,
                        uint8_t colour, int scale = 1);
// Text with a 1-pixel drop shadow to the lower right.
void draw_label_shadowed(Canvas& c, const BitmapFont& font, int x, int y, const std::string& text, uint8_t colour,
                         uint8_t shadow, int scale = 1);

// Where texts are baked into a picture: while a list is given, every
// label and small text drawn adds the box around its pixels (on the
// canvas), so the tests can see whether a layer over it cuts it. Returns
// the list given before (nullptr: none).
struct LabelBox {
    int x0, y0, x1, y1;
};
std::vector<LabelBox>* record_labels(std::vector<LabelBox>* into);
void note_label(const Canvas& c, int x0, int y0, int x1, int y1);

// The game's own 5x8 font (Z88.FNT) drawn the way the game draws it:
// 6-pixel advance, a space advances 3.
void draw_small_text(Canvas& c, int x, int y, const std::string& text, uint8_t colour);
int small_text_width(const std::string& text);
