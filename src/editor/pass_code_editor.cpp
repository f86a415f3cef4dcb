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

constexpr int16_t REFUSAL_Y = 66;
constexpr uint8_t REFUSAL_COLOUR = 38;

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
    load_picture(PARTS_BUFFER, "ZARORI3.PIC");
    for (;;) {
        const int set = draw_code_screen(code, CODE_LENGTH);
        bool redraw = false;
        while (!redraw) {
            mouse_show();
            wait_click();
            switch (code_click_at(mouse.x, mouse.y)) {
            case CODE_CLICK_NONE: break;
            case CODE_CLICK_SYMBOL:
                // Codes made here fill from position 0; the count also
                // decides where a symbol goes in a code read with gaps.
                if (set < CODE_LENGTH) code[set] = code_symbol_at(mouse.x);
                redraw = true;
                break;
            case CODE_CLICK_CLEAR:
                for (uint8_t& s : code) s = 0;
                redraw = true;
                break;
            case CODE_CLICK_OK:
                if (!code_is_taken(code, own)) {
                    load_picture(PARTS_BUFFER, "ZARORI4.PIC");
                    return;
                }
                // On the page in view, until the next click.
                mouse_hide();
                draw_text(DISPLAY_MEMORY, "PASSWORT SCHON VORHANDEN !", -1, REFUSAL_Y, REFUSAL_COLOUR, -1);
                wait_click();
                redraw = true;
                break;
            }
        }
    }
}
