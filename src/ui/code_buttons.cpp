// The pass-code picture with the symbols entered so far.
#include "ui/code_buttons.h"

#include "gfx/screen.h"
#include "input/mouse.h"

// Repaints the whole picture before drawing the symbols, so cleared ones vanish; a 0 leaves its
// slot empty without shifting later symbols.
int draw_code_screen(const uint8_t* code, int length) {
    mouse_hide();
    begin_frame();
    copy_to_screen(PARTS_BUFFER);
    int filled = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t s = code[i];
        if (s == 0) continue;
        // Symbol 3 at index 1 is cut from x 128 and lands at x 64.
        blit(PARTS_BUFFER, static_cast<int16_t>(CODE_SYMBOL_SIZE * (s - 1)), 0, CODE_SYMBOL_SIZE, CODE_SYMBOL_SIZE,
             DISPLAY_MEMORY, static_cast<int16_t>(CODE_SYMBOL_SIZE * i), CODE_SLOT_Y);
        ++filled;
    }
    show_frame();
    return filled;
}
