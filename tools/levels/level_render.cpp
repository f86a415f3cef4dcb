// Level pictures for `zeltox-levels render`.
#include "level_render.h"

#include <cstring>

#include "formats/png/png.h"
#include "gfx/font.h"
#include "platform/common/atomic_write.h"
#include "puzzle/level_set.h"

namespace {

// Draws levels as PNG pictures in the game's own palette, tiles and font. load_render_assets has
// to run first: it fills the RenderAssets that the drawing reads, and also the global font. Both
// render functions then make a canvas of palette indexes, have draw_level_cell put a title, the
// code, the move limit and the two fields into one cell per level, and pass the canvas to
// write_png. Colours become RGB only in that last step.
constexpr int PICTURE_BYTES = 64000;
constexpr int PICTURE_W = 320;
constexpr int MARGIN = 6;
constexpr int HEADER_H = 18;
constexpr int LABEL_H = 10;
// The part of the play screen that holds the board and its push zones,
// and for the start field also the held tile at (228, 9).
constexpr int GOAL_W = 211, START_W = 264, PANEL_H = 175;
constexpr int HAND_X = 228, HAND_Y = 9;
constexpr int PANEL_GAP = 8;
// 6 + 211 + 8 + 264 + 6 = 495 pixels wide; the height below is 6 + 18 + 10 + 175 + 6 = 215. The
// assertions tie these sums to the constants in the header.
constexpr int CELL_W = MARGIN + GOAL_W + PANEL_GAP + START_W + MARGIN;
constexpr int CELL_H = MARGIN + HEADER_H + LABEL_H + PANEL_H + MARGIN;
constexpr int SHEET_COLUMNS = CONTACT_SHEET_COLUMNS;
static_assert(CELL_W == LEVEL_PICTURE_W && CELL_H == LEVEL_PICTURE_H);
static_assert(GOAL_PANEL_X == MARGIN && START_PANEL_X == MARGIN + GOAL_W + PANEL_GAP);
static_assert(PANEL_Y == MARGIN + HEADER_H + LABEL_H);
constexpr int SYMBOL_SIZE = 16;  // the 64-pixel symbol cards at a quarter

// Pixels are stored row by row, w * h of them. at() gives null outside the canvas: draw_text and
// draw_tile test for that and so clip at the edges, while draw_panel and draw_code write without a
// test, so their areas must lie inside.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    uint8_t* at(int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h ? &px[static_cast<size_t>(y) * w + x] : nullptr;
    }
};

// Both are indexes into the palette, not colours.
struct Ink {
    uint8_t text, paper;
};

// The brightest and the darkest colour of the palette, whatever the set.
Ink ink_of(const std::vector<uint8_t>& palette) {
    int best = -1, worst = 1 << 30;
    Ink ink{15, 0};
    for (int i = 0; i < 255; ++i) {  // 255 is never loaded by the game
        // A weighted brightness in which green counts most and blue least. It is only compared, so
        // it needs no scaling: 63, 63, 63 gives 630. On a tie the lower index stays.
        const int light = palette[i * 3] * 3 + palette[i * 3 + 1] * 6 + palette[i * 3 + 2];
        if (light > best) best = light, ink.text = static_cast<uint8_t>(i);
        if (light < worst) worst = light, ink.paper = static_cast<uint8_t>(i);
    }
    return ink;
}

// The steps, 3 pixels for a space and the glyph's width plus one for the rest, must match those in
// text_width, which places what follows the title.
void draw_text(Canvas& c, int x, int y, const std::string& text, uint8_t colour) {
    for (char ch : text) {
        if (ch == ' ') {
            x += 3;
            continue;
        }
        for (uint8_t row = 0; row < GLYPH_HEIGHT; ++row)
            for (uint8_t col = 0; col < GLYPH_WIDTH; ++col)
                if (glyph_pixel(static_cast<uint8_t>(ch), row, col))
                    if (uint8_t* p = c.at(x + col, y + row)) *p = colour;
        x += GLYPH_WIDTH + 1;
    }
}

int text_width(const std::string& text) {
    int w = 0;
    for (char ch : text) w += ch == ' ' ? 3 : GLYPH_WIDTH + 1;
    return w;
}

// A tile as draw_tile puts it on the play screen: colour 0 is transparent.
void draw_tile(Canvas& c, const RenderAssets& a, TileId t, int x, int y) {
    const SheetPosition p = tile_sheet_position(t);
    for (int j = 0; j < TILE_HEIGHT; ++j)
        for (int i = 0; i < TILE_WIDTH; ++i) {
            const int sx = p.x + i, sy = p.y + j;
            // The first test keeps a tile at the right edge from running on into the next row of
            // the sheet; the second guards the end of its 64000 bytes, which are 200 rows of 320.
            if (sx >= PICTURE_W || sy * PICTURE_W + sx >= PICTURE_BYTES) continue;  // below the sheet
            const uint8_t v = a.tile_sheet[static_cast<size_t>(sy) * PICTURE_W + sx];
            if (v == 0) continue;
            if (uint8_t* d = c.at(x + i, y + j)) *d = v;
        }
}

void draw_panel(Canvas& c, const RenderAssets& a, const Ink& ink, const Board& board, int hand, int x, int y, int w) {
    // The background is copied from its top left corner, so places inside the panel are the same
    // as on the play screen. Without the picture the panel is plain paper colour.
    for (int j = 0; j < PANEL_H; ++j)
        for (int i = 0; i < w; ++i)
            *c.at(x + i, y + j) =
                a.background.empty() ? ink.paper : a.background[static_cast<size_t>(j) * PICTURE_W + i];
    // Only the inner 6 by 6 cells are drawn. Column 3, row 2 lands at x + 9 + 64 and y + 10 + 26.
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) {
            const TileId t = board[cell_index(col, row)];
            if (t != 0) draw_tile(c, a, t, x + 9 + 32 * (col - 1), y + 10 + 26 * (row - 1));
        }
    // A hand of 0 means none. The goal panel passes 0, since it is too narrow to show the place of
    // the held tile.
    if (hand > 0) draw_tile(c, a, static_cast<TileId>(hand), x + HAND_X, y + HAND_Y);
}

void draw_code(Canvas& c, const RenderAssets& a, const Ink& ink, const uint8_t* code, int x, int y) {
    for (int i = 0; i < CODE_LENGTH; ++i) {
        const int s = code[i];
        const int left = x + i * (SYMBOL_SIZE + 2);
        if (s >= 1 && s <= 5 && !a.code_screen.empty()) {
            // Takes one pixel from the middle of each 4 by 4 block of the symbol card. For symbol
            // 2 the first sample is row 2, column 66; the last one of symbol 5 is row 62, column
            // 318, still inside the picture.
            for (int j = 0; j < SYMBOL_SIZE; ++j)
                for (int k = 0; k < SYMBOL_SIZE; ++k)
                    *c.at(left + k, y + j) =
                        a.code_screen[static_cast<size_t>(4 * j + 2) * PICTURE_W + 64 * (s - 1) + 4 * k + 2];
        } else {
            // Used for empty slots, for values that are no symbol, and for all symbols when the
            // code picture is absent.
            const std::string label = s == 0 ? "-" : s <= 5 ? std::string(1, static_cast<char>('A' + s - 1)) : "?";
            draw_text(c, left + 5, y + 4, label, ink.text);
        }
    }
}

void draw_level_cell(Canvas& c, const RenderAssets& a, const Ink& ink, const LevelRecord& r, int level, int x0,
                     int y0) {
    // x and y lie inside the margin, while x0 and y0 are the cell's corner. The panel constants
    // already include the margin, so they are added to the corner.
    const int x = x0 + MARGIN, y = y0 + MARGIN;
    const std::string title = "LEVEL " + std::to_string(level);
    draw_text(c, x, y + 5, title, ink.text);
    const int code_x = x + text_width(title) + 10;
    draw_code(c, a, ink, r.code, code_x, y);
    draw_text(c, code_x + CODE_LENGTH * (SYMBOL_SIZE + 2) + 10, y + 5, "LIMIT " + std::to_string(r.move_limit),
              ink.text);
    const int label_y = y + HEADER_H + 1;
    draw_text(c, x, label_y, "ORIGINALFELD", ink.text);
    draw_text(c, x0 + START_PANEL_X, label_y, "SPIELFELD", ink.text);
    draw_panel(c, a, ink, r.goal_field, 0, x0 + GOAL_PANEL_X, y0 + PANEL_Y, GOAL_W);
    draw_panel(c, a, ink, r.start_field, r.start_tile, x0 + START_PANEL_X, y0 + PANEL_Y, START_W);
}

std::vector<uint8_t> palette_rgb8(const std::vector<uint8_t>& palette6) {
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 768; ++i) {
        // Widens six bits to eight by repeating the top two bits at the bottom, so that the full
        // range is reached: 63 becomes 255, 32 becomes 130 and 0 stays 0.
        const uint8_t v = palette6[i] & 63;
        rgb[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
    return rgb;
}

bool write_png(Canvas& c, const RenderAssets& a, const std::string& path, std::string* error) {
    const std::vector<uint8_t> file = png_encode_indexed(c.w, c.h, c.px.data(), palette_rgb8(a.palette).data());
    *error = "cannot write " + path;
    // An empty result means the encoding failed. It is never written, and the message set above
    // then stands.
    return !file.empty() && write_output_file(path, file.data(), file.size(), error);
}

// A data file of exactly size bytes; optional ones may be missing.
bool load_exact(const std::string& path, size_t size, bool required, std::vector<uint8_t>* bytes, std::string* error) {
    std::string why;
    uint64_t file_size = 0;
    // The size is also the cap, so a longer file is accepted and only its start is used.
    if (!read_input_file(path, size, bytes, &file_size, &why)) {
        // An optional file that cannot be read leaves an empty vector and still counts as success.
        // The drawing code tests for empty to choose its fallback.
        bytes->clear();
        if (required) *error = why;
        return !required;
    }
    // A file that is there but too short is an error even when it is optional.
    if (bytes->size() < size) {
        *error = path + " has " + std::to_string(bytes->size()) + " bytes, not " + std::to_string(size);
        return false;
    }
    return true;
}

}  // namespace

bool load_render_assets(const std::string& dir, RenderAssets* a, std::string* error) {
    // An empty directory name would otherwise turn the paths below into ones at the root.
    const std::string base = dir.empty() ? "." : dir;
    if (!load_exact(base + "/ZARORI1.PIC", PICTURE_BYTES, true, &a->tile_sheet, error)) return false;
    if (!load_exact(base + "/ZARORI0.PAL", 768, true, &a->palette, error)) return false;
    if (!load_exact(base + "/ZARORI0.PIC", PICTURE_BYTES, false, &a->background, error)) return false;
    if (!load_exact(base + "/ZARORI3.PIC", PICTURE_BYTES, false, &a->code_screen, error)) return false;
    std::vector<uint8_t> font_bytes;
    if (!load_exact(base + "/Z88.FNT", FONT_SIZE, false, &font_bytes, error)) return false;
    a->has_font = !font_bytes.empty();
    // Without a font file the global font is filled with zeros, so nothing from an earlier load
    // remains in it. The temporary vector lives until the end of the statement, long enough for
    // the copy.
    std::memcpy(font, font_bytes.empty() ? std::vector<uint8_t>(FONT_SIZE).data() : font_bytes.data(), FONT_SIZE);
    return true;
}

bool render_level(const LevelSetImage& set, int level, const RenderAssets& a, const std::string& path,
                  std::string* error) {
    if (level < 0 || level >= LEVEL_COUNT) {
        *error = "level " + std::to_string(level) + " is outside 0..149";
        return false;
    }
    const Ink ink = ink_of(a.palette);
    // The canvas starts out filled with the paper colour, so gaps and margins need no drawing.
    Canvas c{CELL_W, CELL_H, std::vector<uint8_t>(static_cast<size_t>(CELL_W) * CELL_H, ink.paper)};
    draw_level_cell(c, a, ink, set.records[level], level, 0, 0);
    return write_png(c, a, path, error);
}

bool render_contact_sheet(const LevelSetImage& set, const RenderAssets& a, const std::string& path,
                          std::string* error) {
    std::vector<int> levels;
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (level_is_complete(set.records[i])) levels.push_back(i);
    // Leaving here also keeps columns above zero for the division below.
    if (levels.empty()) {
        *error = "the set has no complete level";
        return false;
    }
    // With fewer levels than a full row holds, the sheet is only as wide as it needs to be.
    const int columns =
        static_cast<int>(levels.size()) < SHEET_COLUMNS ? static_cast<int>(levels.size()) : SHEET_COLUMNS;
    // Rounds up: 12 levels in 5 columns give (12 + 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(levels.size()) + columns - 1) / columns;
    const Ink ink = ink_of(a.palette);
    Canvas c{columns * CELL_W, rows * CELL_H,
             std::vector<uint8_t>(static_cast<size_t>(columns) * CELL_W * rows * CELL_H, ink.paper)};
    // Cells fill row by row in level order. With 5 columns, index 7 goes to column 2 of row 1,
    // both counted from 0. Places left over in the last row stay blank.
    for (size_t i = 0; i < levels.size(); ++i)
        draw_level_cell(c, a, ink, set.records[levels[i]], levels[i], static_cast<int>(i) % columns * CELL_W,
                        static_cast<int>(i) / columns * CELL_H);
    return write_png(c, a, path, error);
}
