// Pass codes are chosen from the five symbol pictures of the pass-code
// screen. A code another level already uses is refused, so that a code
// entered before a game always names one level.
#include "editor/pass_code_editor.h"

#include "editor/editor_level.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/game_state.h"
#include "ui/code_buttons.h"

namespace {

// The screen's click zones are the symbol row (which reaches one row lower
// than the pictures end) and the clear/OK pair (ui/code_buttons.h).
constexpr int16_t SYMBOL_SIZE = CODE_SYMBOL_SIZE;
constexpr int16_t SLOT_Y = 76;
constexpr int16_t REFUSAL_Y = 66;
constexpr uint8_t REFUSAL_COLOUR = 38;

// Draws the symbol pictures and the code; returns how many symbols are set.
int draw_code(const uint8_t (&code)[CODE_LENGTH]) {
    mouse_hide();
    begin_frame();
    copy_to_screen(3);
    int set = 0;
    for (int k = 0; k < CODE_LENGTH; ++k) {
        const uint8_t s = code[k];
        if (s == 0) continue;
        blit(3, static_cast<int16_t>((s - 1) * SYMBOL_SIZE), 0, SYMBOL_SIZE, SYMBOL_SIZE, 0,
             static_cast<int16_t>(SYMBOL_SIZE * k), SLOT_Y);
        ++set;
    }
    show_frame();
    return set;
}

// Another record with a first symbol whose five symbols all equal these.
bool code_is_taken(const uint8_t (&code)[CODE_LENGTH], int own) {
    for (int j = 0; j < LEVEL_COUNT; ++j) {
        if (j == own) continue;
        const uint8_t* other = game.level_set[j].code;
        if (other[0] == 0) continue;
        bool same = true;
        for (int k = 0; k < CODE_LENGTH; ++k) same = same && other[k] == code[k];
        if (same) return true;
    }
    return false;
}

}  // namespace

void edit_pass_code() {
    LevelRecord& record = editor_level();
    const int own = static_cast<int>(&record - game.level_set);  // its index, not a duplicate of itself
    uint8_t(&code)[CODE_LENGTH] = record.code;
    load_picture(3, "ZARORI3.PIC");
    for (;;) {
        const int set = draw_code(code);
        bool redraw = false;
        while (!redraw) {
            mouse_show();
            wait_click();
            const int16_t x = mouse.x, y = mouse.y;
            if (in_zone(CODE_SYMBOL_ROW_ZONE, x, y)) {
                // Codes made here fill from position 0; the count also
                // decides where a symbol goes in a code read with gaps.
                if (set < CODE_LENGTH) code[set] = static_cast<uint8_t>(x / SYMBOL_SIZE + 1);
                redraw = true;
            } else if (in_zone(CODE_CLEAR_ZONE, x, y)) {
                for (uint8_t& s : code) s = 0;
                redraw = true;
            } else if (in_zone(CODE_OK_ZONE, x, y)) {
                if (!code_is_taken(code, own)) {
                    load_picture(3, "ZARORI4.PIC");
                    return;
                }
                // On the page in view, until the next click.
                mouse_hide();
                draw_text(0, "PASSWORT SCHON VORHANDEN !", -1, REFUSAL_Y, REFUSAL_COLOUR, -1);
                wait_click();
                redraw = true;
            }
        }
    }
}
