// Screens of the real game drawn in-process from the forged files, three
// times: with the forged font, with each of its glyphs filled solid from
// its top to its bottom row (so a "?" or an "i" is one block), and with an
// empty font. Where the solid and the empty drawing differ lies the game's
// text; the empty-font picture is what lies under it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forge_output.h"

namespace text_scene {

using forge_test::Bytes;

struct Scene {
    Bytes shown;  // the page on display, 320 x 200
    Bytes solid;  // drawn with solid glyphs
    Bytes bare;   // drawn with no font
    bool ink(int x, int y) const { return solid[y * 320 + x] != bare[y * 320 + x]; }
};

// Resets the machine and the game's globals, sets the script (the clicks
// that end the screen), then runs draw() once with each font.
Scene draw_twice(const std::string& script, const std::function<void()>& draw);

// Rows y0..y1 that hold text, with no text on the rows just above and below.
struct Band {
    int y0, y1;
};
std::vector<Band> ink_bands(const Scene& s);

// One piece of text: the box around its ink, and the colour it is drawn in.
// Ink on one band splits into pieces where more than `gap` empty columns
// lie between.
struct Piece {
    int x0, y0, x1, y1;
    uint8_t colour;
};
std::vector<Piece> text_pieces(const Scene& s, int gap = 9);

// Free pixels between the piece's ink box and the nearest edge of the
// picture under it: two side-by-side pixels of the bare picture whose
// contrast is EDGE_CONTRAST or more, counted at the one nearer the text.
// 0 when an edge touches or crosses the box; looks no further than `limit`
// and returns `limit` when there is no edge that near.
constexpr double EDGE_CONTRAST = 1.6;
int margin(const Scene& s, const Piece& p, int limit);

// A screen of the game to draw, the script that ends it, and the number of
// text lines it draws (spacer lines not counted).
struct Screen {
    std::string name;
    std::string script;
    std::function<void()> draw;
    size_t lines;
};

// Every kind of message and question box, and the sound box with either
// driver missing and each switch on and off.
std::vector<Screen> box_screens();

}  // namespace text_scene
