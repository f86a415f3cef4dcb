// A machine for the editor's screens: a tile sheet whose tiles are solid
// colours, a background colour of its own for every picture buffer, the
// marked font (texts read back from the page), and scripted clicks.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "formats/png/png.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"

namespace editor_test {

// After the press that ends the last wait, that click's press and release
// commands are still open: the screen read nothing after it.
constexpr int LAST_CLICK_PENDING = 2;

constexpr uint8_t PLAY_BG = 5;    // buffer 1: the recording and test picture
constexpr uint8_t EDITOR_BG = 6;  // buffer 3: the editor picture
constexpr uint8_t BOX_BG = 7;     // the message and question boxes
constexpr uint8_t DIGIT = 200;    // digit sprite d: colour DIGIT + d
constexpr uint8_t SHEET_EDGE = 90;

inline uint8_t tile_colour(int t) { return static_cast<uint8_t>(100 + t); }

// Script pieces.
inline const std::string WARNING_OK = "click 100 100\n";  // also yes in a question box
inline const std::string YES = "click 100 100\n";
inline const std::string NO = "click 200 100\n";
inline const std::string LEAVE = "click 100 180\n";

inline std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The trace's events without their times ("missing ZARORI4.PIC").
inline std::vector<std::string> trace_events() {
    std::vector<std::string> out;
    const std::string t = headless_trace();
    size_t at = 0;
    while (at < t.size()) {
        size_t end = t.find('\n', at);
        if (end == std::string::npos) end = t.size();
        const std::string line = t.substr(at, end - at);
        const size_t space = line.find(' ');
        if (space != std::string::npos) out.push_back(line.substr(space + 1));
        at = end + 1;
    }
    return out;
}

// Only the events that name a file.
inline std::vector<std::string> file_events() {
    std::vector<std::string> out;
    for (const std::string& e : trace_events())
        if (e.rfind("open ", 0) == 0 || e.rfind("missing ", 0) == 0 || e.rfind("write ", 0) == 0) out.push_back(e);
    return out;
}

class EditorTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        set_video_mode(DISPLAY_MODE_GRAPHICS);  // shots are pictures only in the graphics mode
        uint8_t* sheet = buffer(2);
        for (int t = 1; t <= 71; ++t) {
            const SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
            for (int r = 0; r < TILE_HEIGHT; ++r)
                for (int c = 0; c < TILE_WIDTH; ++c) sheet[(p.y + r) * 320 + p.x + c] = tile_colour(t);
        }
        for (int y = 0; y < 200; ++y) sheet[y * 320 + 319] = SHEET_EDGE;
        for (int d = 0; d <= 9; ++d)
            for (int y = 12 + 16 * d; y < 28 + 16 * d && y < 200; ++y)
                for (int x = 303; x < 319; ++x) sheet[y * 320 + x] = static_cast<uint8_t>(DIGIT + d);
        std::memset(buffer(1), PLAY_BG, 64000);
        std::memset(buffer(3), EDITOR_BG, 64000);
        write_file("REZIRA4.PCC", solid_box_image(0, 0, 219, 99, BOX_BG));
        write_file("REZIRA3.PCC", solid_box_image(0, 0, 219, 99, BOX_BG));
        load_marked_font();
        mouse_reset();
    }

    // Loads the script; the caller then runs the screen.
    static void script(const std::string& text) {
        ASSERT_TRUE(headless_set_script(text.c_str()))
            << headless_script_error_line() << ": " << headless_script_error();
    }

    static const uint8_t* shown() { return vga_page(vga_shown_page()); }

    // The pixels of the script's `shot NAME` (empty when it was not taken).
    Bytes shot(const std::string& name) const {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels, rgb;
        if (!png_read_indexed((dir_ + "/" + name + ".png").c_str(), &w, &h, &pixels, &rgb)) return {};
        return w == 320 && h == 200 ? pixels : Bytes{};
    }

    // Line `line` of a box on a page (read inside the box picture only).
    static std::string box_line(const uint8_t* page, int line) {
        return read_marked_text(page, 30 + 10 * line, line == 0 ? 15 : 0, 50, 269).text;
    }

    static LevelRecord& level(int i) { return game.level_set[i]; }

    // A level a player could be given: tiles, a pass code, a start field.
    static void make_complete(int i, uint8_t first_symbol) {
        LevelRecord& r = level(i);
        r.code[0] = first_symbol;
        r.move_limit = 9;
        r.goal_field[cell_index(2, 2)] = 17;
        r.start_field[cell_index(3, 2)] = 17;
    }
};

}  // namespace editor_test
