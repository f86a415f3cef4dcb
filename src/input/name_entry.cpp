// Typed name entry for the high-score table.
#include "input/name_entry.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace {

constexpr int16_t NAME_RIGHT_EDGE = 220;  // the name ends at x 219
constexpr uint32_t IDLE_MS = 5;
constexpr int KEY_EXTENDED = 0;
constexpr int KEY_DELETE_SCAN = 83;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int TYPED_SPACE = 95;  // shown and stored as '_' while typing

enum class Step { ERASE, REDRAW, IDLE, FINISH };

// What a typed code becomes in the name, or 0 when it is not accepted.
char name_character(int c) {
    if ((c >= 58 && c <= 64) || (c >= 91 && c <= 95)) return 0;
    if (c == ' ') c = TYPED_SPACE;
    if (c < 48 || c > 122) return 0;
    if (c >= 97) c -= 32;
    return static_cast<char>(c);
}

}  // namespace

std::string enter_name(int16_t y) {
    uint8_t colour = 0;
    mouse_hide();
    copy_from_screen(PARTS_BUFFER);

    std::string name;
    Step step = Step::ERASE;
    while (step != Step::FINISH) {
        if (step == Step::ERASE) {
            name.clear();
            step = Step::REDRAW;
        }
        if (step == Step::REDRAW) {
            begin_frame();
            copy_to_screen(PARTS_BUFFER);
            draw_text(DISPLAY_MEMORY, name.c_str(),
                      static_cast<int16_t>(NAME_RIGHT_EDGE - CELL_WIDTH * static_cast<int>(name.size())), y, 15, -1);
            show_frame();
            step = Step::IDLE;
        }

        // The cursor block cycles through palette entries 1..254 and 0.
        colour = colour == 254 ? 0 : static_cast<uint8_t>(colour + 1);
        fill_rect(colour, CELL_WIDTH, GLYPH_HEIGHT, NAME_RIGHT_EDGE, y);
        if (!key_waiting()) {
            clock_delay_ms(IDLE_MS);
            continue;
        }

        int code = key_read();
        if (code == KEY_EXTENDED) {
            const int scan = key_read();
            if (scan == KEY_DELETE_SCAN) step = Step::ERASE;
            // Other extended keys, and a second code of 0, are ignored.
            continue;
        }
        if (code == KEY_BACKSPACE) {
            if (!name.empty()) {
                name.pop_back();
                step = Step::REDRAW;
            }
            continue;
        }
        if (code == KEY_ENTER || code == KEY_ESCAPE) {
            // Escape keeps what was typed, like Enter.
            step = Step::FINISH;
            continue;
        }
        const char c = name_character(code);
        if (c == 0 || name.size() >= static_cast<size_t>(NAME_LENGTH_MAX)) continue;
        name.push_back(c);
        step = Step::REDRAW;
    }

    for (char& c : name)
        if (c == static_cast<char>(TYPED_SPACE)) c = ' ';
    return name;
}
