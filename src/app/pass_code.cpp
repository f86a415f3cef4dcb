// The pass-code screen before a game: five symbols choose the first level.
#include "app/pass_code.h"

#include <cstring>

#include "gfx/box_image.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/game_state.h"
#include "ui/code_buttons.h"

namespace {

// The screen's click zones are the symbol row and the clear/OK pair
// (ui/code_buttons.h); the entered symbols show in a row at SLOT_Y.
constexpr int16_t SYMBOL_SIZE = CODE_SYMBOL_SIZE;
constexpr int16_t SLOT_Y = 76;

// Draws the screen with the entered symbols; returns how many slots hold one.
int draw_pass_code_screen() {
    mouse_hide();
    begin_frame();
    copy_to_screen(3);
    int filled = 0;
    for (int i = 0; i < CODE_LENGTH; ++i) {
        uint8_t s = game.entered_code[i];
        if (s > 0) {
            blit(3, static_cast<int16_t>(SYMBOL_SIZE * (s - 1)), 0, SYMBOL_SIZE, SYMBOL_SIZE, 0,
                 static_cast<int16_t>(SYMBOL_SIZE * i), SLOT_Y);
            ++filled;
        }
    }
    show_frame();
    return filled;
}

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
        if (record.code[0] == 0) continue;
        if (std::memcmp(record.code, game.entered_code, CODE_LENGTH) == 0) return i;
    }
    return 0;
}

void enter_pass_code() {
    std::memset(game.entered_code, 0, sizeof game.entered_code);
    load_picture(3, "ZARORI3.PIC");
    for (;;) {
        int filled = draw_pass_code_screen();
        bool redraw = false;
        while (!redraw) {
            mouse_show();
            wait_click();
            int16_t x = mouse.x;
            int16_t y = mouse.y;
            if (in_zone(CODE_SYMBOL_ROW_ZONE, x, y)) {
                if (filled < CODE_LENGTH) add_symbol(static_cast<uint8_t>(x / SYMBOL_SIZE + 1));
                redraw = true;
            } else if (in_zone(CODE_CLEAR_ZONE, x, y)) {
                std::memset(game.entered_code, 0, sizeof game.entered_code);
                redraw = true;
            } else if (in_zone(CODE_OK_ZONE, x, y)) {
                game.level = static_cast<uint8_t>(find_level_by_code());
                mouse_hide();
                fade_out(5);
                fill_buffer(0, 0);
                set_palette();
                return;
            }
        }
    }
}
