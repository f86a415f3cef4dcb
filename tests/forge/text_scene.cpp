// Screens drawn twice, and where their text lies (see text_scene.h).
#include "text_scene.h"

#include <algorithm>
#include <cstring>

#include "app/highscore.h"
#include "app/sound_dialog.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "support/start_up.h"
#include "ui/boxes.h"

namespace text_scene {

namespace {

// NONE loads nothing, so it relies on the reset in draw_once leaving the font empty after an
// earlier drawing.
enum class FontKind { FORGED, SOLID, NONE };

// Each glyph's columns filled on every row from its first to its last.
void make_solid(uint8_t* glyphs) {
    // A glyph is 8 bytes, one for each row, with one bit for each column.
    for (int c = 0; c < 256; ++c) {
        uint8_t* g = glyphs + c * 8;
        int top = -1, bottom = -1;
        uint8_t columns = 0;
        for (int row = 0; row < 8; ++row)
            if (g[row] != 0) {
                if (top < 0) top = row;
                bottom = row;
                columns = static_cast<uint8_t>(columns | g[row]);
            }
        // An "i" with 0x18 on rows 1 and 3 to 6 becomes 0x18 on all of rows 1 to 6. A blank glyph
        // keeps top at -1 and is left alone, so spaces stay empty.
        for (int row = top; top >= 0 && row <= bottom; ++row) g[row] = columns;
    }
}

// The order matters: the forged files must be in place before the font is loaded, the font is
// filled only after loading, and the script is set before draw(), which needs its clicks to
// return. The page is copied because the next drawing reuses the screen memory.
Bytes draw_once(const std::string& script, const std::function<void()>& draw, FontKind kind) {
    forge_test::use_forged_files();
    reset_game_globals();
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    mouse_reset();
    if (kind != FontKind::NONE) load_font("Z88.FNT");
    if (kind == FontKind::SOLID) make_solid(font);
    if (!script.empty()) headless_set_script(script.c_str());
    draw();
    const uint8_t* page = vga_page(vga_shown_page());
    return Bytes(page, page + SCREEN_SIZE);
}

}  // namespace

// The three runs differ only in the font, so a pixel that differs between them belongs to text.
// draw() must therefore do the same on every call and set up any game state it needs itself.
Scene draw_twice(const std::string& script, const std::function<void()>& draw) {
    Scene s;
    s.shown = draw_once(script, draw, FontKind::FORGED);
    s.solid = draw_once(script, draw, FontKind::SOLID);
    s.bare = draw_once(script, draw, FontKind::NONE);
    return s;
}

std::vector<Band> ink_bands(const Scene& s) {
    std::vector<Band> bands;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        bool any = false;
        for (int x = 0; x < SCREEN_WIDTH && !any; ++x) any = s.ink(x, y);
        if (!any) continue;
        // A row directly below the last band extends it; a blank row in between starts a new one.
        // Ink on rows 10 to 17 and 19 to 26 gives two bands.
        if (!bands.empty() && bands.back().y1 == y - 1)
            bands.back().y1 = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

std::vector<Piece> text_pieces(const Scene& s, int gap) {
    std::vector<Piece> pieces;
    for (const Band& b : ink_bands(s)) {
        // Far enough left that the first ink column of a band opens a new piece, never joining one
        // from the band above.
        int last = -1000;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int top = -1, bottom = -1;
            for (int y = b.y0; y <= b.y1; ++y)
                if (s.ink(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            if (top < 0) continue;
            // With gap 9 and the last ink at column 20, ink at column 30 has 9 empty columns
            // before it and joins; at column 31 there are 10 and a new piece starts.
            if (x - last > gap + 1) {
                // The colour comes from the topmost ink pixel of the first column; later columns
                // only widen the box.
                pieces.push_back({x, top, x, bottom, s.solid[top * SCREEN_WIDTH + x]});
            } else {
                Piece& p = pieces.back();
                p.x1 = x;
                p.y0 = std::min(p.y0, top);
                p.y1 = std::max(p.y1, bottom);
            }
            last = x;
        }
    }
    return pieces;
}

int margin(const Scene& s, const Piece& p, int limit) {
    const Bytes& pal = forge_test::forged_palette();
    // Chebyshev distance from the box; 0 inside it.
    const auto away = [&p](int x, int y) {
        const int dx = x < p.x0 ? p.x0 - x : (x > p.x1 ? x - p.x1 : 0);
        const int dy = y < p.y0 ? p.y0 - y : (y > p.y1 ? y - p.y1 : 0);
        return std::max(dx, dy);
    };
    // Starting at limit makes it the answer when no edge is found.
    int best = limit;
    const int x0 = std::max(0, p.x0 - limit), x1 = std::min(SCREEN_WIDTH - 1, p.x1 + limit);
    const int y0 = std::max(0, p.y0 - limit), y1 = std::min(SCREEN_HEIGHT - 1, p.y1 + limit);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t here = s.bare[y * SCREEN_WIDTH + x];
            // Looking only right and down tests each neighbouring pair once.
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx > x1 || ny > y1) continue;
                const uint8_t there = s.bare[ny * SCREEN_WIDTH + nx];
                if (here == there || forge_test::contrast(pal, here, there) < EDGE_CONTRAST) continue;
                // For a box starting at column 100, an edge between columns 96 and 97 on one of
                // its rows counts as 3, the distance of the nearer pixel.
                best = std::min(best, std::min(away(x, y), away(nx, ny)));
            }
        }
    return best;
}

std::vector<Screen> box_screens() {
    std::vector<Screen> screens;
    const std::string ok = "click 100 100\n", leave = "click 100 140\n";
    // The line counts are written out by hand, so they must change together with the texts of the
    // boxes.
    const std::pair<MessageKind, size_t> messages[] = {
        {MSG_EDIT_WARNING, 6}, {MSG_START_FIELD_MISSING, 5}, {MSG_PASS_CODE_MISSING, 2}, {MSG_NO_SOUND, 6}};
    // The kind is copied into the lambda because draw() runs long after this loop has ended.
    for (const auto& [kind, lines] : messages)
        screens.push_back({"message box " + std::to_string(kind), ok, [k = kind] { message_box(k); }, lines});
    const std::pair<ConfirmKind, size_t> questions[] = {{CONFIRM_NEW_GAME, 3},
                                                        {CONFIRM_QUIT, 4},
                                                        {CONFIRM_RESTART_LEVEL, 4},
                                                        {CONFIRM_COPY_GOAL_TO_START, 4},
                                                        {CONFIRM_OVERWRITE_START_FIELD, 5},
                                                        {CONFIRM_SAVE_LEVELS, 3},
                                                        {CONFIRM_CLEAR_HIGH_SCORES, 2}};
    for (const auto& [kind, lines] : questions)
        screens.push_back({"question box " + std::to_string(kind), ok, [k = kind] { confirm_box(k); }, lines});
    // The note of the missing driver above the two switch states.
    screens.push_back({"sound box, no FM driver, effects on", leave,
                       [] {
                           // Set inside the lambda because draw_once resets the game's globals
                           // before each drawing, which would wipe values set out here.
                           voice.voice_usable = 1;
                           voice.effects_on = 1;
                           sound_dialog();
                       },
                       3});
    screens.push_back({"sound box, no voice driver, music on", leave,
                       [] {
                           music.fm_present = 1;
                           music.music_on = 1;
                           sound_dialog();
                       },
                       3});
    return screens;
}

}  // namespace text_scene
