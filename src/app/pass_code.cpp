// The pass-code screen before a game: five symbols choose the first level.
#include "app/pass_code.h"

#include <cstring>

#include "gfx/box_image.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/game_state.h"
#include "ui/code_buttons.h"

namespace {

// Lets the player click together a pass code and turns it into the starting level. enter_pass_code
// clears game.entered_code, then redraws and waits for clicks; add_symbol puts each symbol in the
// first slot holding 0, and OK has find_level_by_code set game.level.
void add_symbol(uint8_t symbol) {
    for (int i = 0; i < CODE_LENGTH; ++i) {
        if (game.entered_code[i] == 0) {
            game.entered_code[i] = symbol;
            return;
        }
    }
}

}  // namespace

unsigned find_level_by_code() {
    for (unsigned i = 0; i < LEVEL_COUNT; ++i) {
        const LevelRecord& record = game.level_set[i];
        // A record whose first symbol is 0 has no code; skipping it keeps a blank entry from
        // matching it.
        if (record.code[0] == 0) continue;
        if (std::memcmp(record.code, game.entered_code, CODE_LENGTH) == 0) return i;
    }
    return 0;
}

void enter_pass_code() {
    std::memset(game.entered_code, 0, sizeof game.entered_code);
    load_picture(PARTS_BUFFER, "ZARORI3.PIC");
    for (;;) {
        const int filled = draw_code_screen(game.entered_code, CODE_LENGTH);
        bool redraw = false;
        while (!redraw) {
            mouse_show();
            wait_click();
            switch (code_click_at(mouse.x, mouse.y)) {
            case CODE_CLICK_NONE: break;
            case CODE_CLICK_SYMBOL:
                // filled stays correct without a recount, because each symbol or clear click
                // leaves the inner loop and draw_code_screen counts again. A click on a full code
                // changes nothing.
                if (filled < CODE_LENGTH) add_symbol(code_symbol_at(mouse.x));
                redraw = true;
                break;
            case CODE_CLICK_CLEAR:
                std::memset(game.entered_code, 0, sizeof game.entered_code);
                redraw = true;
                break;
            case CODE_CLICK_OK:
                game.level = static_cast<uint8_t>(find_level_by_code());
                mouse_hide();
                fade_out(5);
                fill_buffer(0, DISPLAY_MEMORY);
                set_palette();
                return;
            }
        }
    }
}
