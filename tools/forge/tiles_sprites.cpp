// The sheet's small sprites: the counter digits and the mouse pointer on
// its sample card.
#include <cstring>

#include "tiles.h"

namespace {

// Bold 8x8 digits, set in the middle band of each 16x24 digit rectangle.
constexpr int GLYPH_W = 8;
const char* const DIGIT_GLYPH[10][DIGIT_GLYPH_ROWS] = {
    {"..####..", ".##..##.", "##....##", "##....##", "##....##", "##....##", ".##..##.", "..####.."},
    {"...##...", "..###...", ".####...", "...##...", "...##...", "...##...", "...##...", ".######."},
    {".######.", "##....##", "......##", "....###.", "..###...", ".##.....", "##......", "########"},
    {".######.", "##....##", "......##", "...####.", "......##", "......##", "##....##", ".######."},
    {"....###.", "...####.", "..##.##.", ".##..##.", "##...##.", "########", ".....##.", ".....##."},
    {"########", "##......", "##......", "#######.", "......##", "......##", "##....##", ".######."},
    {"..#####.", ".##.....", "##......", "#######.", "##....##", "##....##", "##....##", ".######."},
    {"########", "......##", ".....##.", "....##..", "...##...", "..##....", "..##....", "..##...."},
    {".######.", "##....##", "##....##", ".######.", "##....##", "##....##", "##....##", ".######."},
    {".######.", "##....##", "##....##", "##....##", ".#######", "......##", ".....##.", ".#####.."},
};
constexpr int GLYPH_LEFT = 4;

// Gold, bright at the top of the glyph and deeper towards its foot.
constexpr int DIGIT_ROW_SHADE[DIGIT_GLYPH_ROWS] = {15, 14, 13, 12, 11, 10, 9, 8};
constexpr int DIGIT_EDGE_SHADE = 4;

// 'X' outline, 'W' fill; hotspot at the top-left pixel.
const char* const POINTER[POINTER_HEIGHT] = {
    "X..........", "XX.........", "XWX........", "XWWX.......", "XWWWX......", "XWWWWX.....",
    "XWWWWWX....", "XWWWWWWX...", "XWWWWWWWX..", "XWWWWWXXXX.", "XWWXWWX....", "XWX.XWWX...",
    "XX..XWWX...", ".....XWWX..", ".....XWWX..", "......XX...",
};
constexpr uint8_t POINTER_OUTLINE = hue_colour(HUE_SILVER, 0);
constexpr uint8_t POINTER_FILL = 15;  // white of the grey ramp

bool glyph_on(int d, int x, int y) {
    return x >= 0 && x < GLYPH_W && y >= 0 && y < DIGIT_GLYPH_ROWS && DIGIT_GLYPH[d][y][x] == '#';
}

}  // namespace

void draw_digit_sprites(uint8_t* sheet) {
    // The plain field first: all the shared bands are this colour alone.
    const int first = DIGIT_Y0, last = DIGIT_Y0 + DIGIT_PITCH * 9 + DIGIT_HEIGHT;
    for (int y = first; y < last; ++y)
        std::memset(sheet + y * SHEET_WIDTH + DIGIT_X, DIGIT_BACKGROUND_COLOUR, DIGIT_WIDTH);
    for (int d = 0; d < 10; ++d) {
        const int top = DIGIT_Y0 + DIGIT_PITCH * d + DIGIT_GLYPH_FIRST_ROW;
        for (int y = 0; y < DIGIT_GLYPH_ROWS; ++y) {
            uint8_t* row = sheet + (top + y) * SHEET_WIDTH + DIGIT_X + GLYPH_LEFT;
            for (int x = 0; x <= GLYPH_W; ++x) {
                if (glyph_on(d, x, y))
                    row[x] = hue_colour(HUE_YELLOW, DIGIT_ROW_SHADE[y]);
                else if (glyph_on(d, x - 1, y))
                    row[x] = hue_colour(HUE_ORANGE, DIGIT_EDGE_SHADE);  // depth to the right
            }
        }
    }
}

namespace {

// The card's label, in the forge's small capitals.
const char* const CARD_LABEL[5] = {
    "#...#.###.#.#..##",
    "##.##.#.#.#.#.#..",
    "#.#.#.###.#.#..#.",
    "#...#.#.#.#.#...#",
    "#...#.#.#.###.##.",
};
constexpr int CARD_LABEL_Y = 19;
constexpr uint8_t CARD_FACE = 7, CARD_LIGHT = 10, CARD_DARK = 3, CARD_INK = 15;

void put(uint8_t* sheet, int x, int y, uint8_t colour) { sheet[y * SHEET_WIDTH + x] = colour; }

// A grey card with a dark-rimmed black window round the sprite's
// rectangle, and "MAUS" under it.
void draw_pointer_card(uint8_t* sheet) {
    const int x0 = POINTER_CARD_X0, x1 = POINTER_CARD_X1, y1 = POINTER_CARD_Y1;
    for (int y = 0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const bool lit = x == x0 || y == 0, shaded = x == x1 || y == y1;
            put(sheet, x, y, shaded ? CARD_DARK : (lit ? CARD_LIGHT : CARD_FACE));
        }
    const int wx1 = POINTER_X + POINTER_WIDTH, wy1 = POINTER_Y + POINTER_HEIGHT;
    for (int y = POINTER_Y; y <= wy1; ++y)
        for (int x = POINTER_X - 1; x <= wx1; ++x) {
            const bool inside = x >= POINTER_X && x < wx1 && y < wy1;
            put(sheet, x, y, inside ? 0 : CARD_DARK);
        }
    const int w = static_cast<int>(std::strlen(CARD_LABEL[0]));
    const int lx = x0 + (x1 - x0 + 1 - w) / 2;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x)
            if (CARD_LABEL[y][x] == '#') put(sheet, lx + x, CARD_LABEL_Y + y, CARD_INK);
}

}  // namespace

void draw_pointer(uint8_t* sheet) {
    draw_pointer_card(sheet);
    for (int y = 0; y < POINTER_HEIGHT; ++y) {
        for (int x = 0; x < POINTER_WIDTH; ++x) {
            const char c = POINTER[y][x];
            if (c == '.') continue;
            sheet[(POINTER_Y + y) * SHEET_WIDTH + POINTER_X + x] = c == 'X' ? POINTER_OUTLINE : POINTER_FILL;
        }
    }
}
