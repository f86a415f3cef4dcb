// Text console: the shared console rules over the SDL machine's text
// screen and the page drawing reaches.
#include "platform/console.h"

#include "platform/common/console_screen.h"
#include "platform/display.h"
#include "platform/sdl/machine.h"

void console_set_cursor(int col, int row) {
    console_screen_set_cursor(sdl.console, col, row);
    ++sdl.text_version;
}

void console_write(const char* text) {
    uint8_t* page = sdl.mode == VGA_MODE_GRAPHICS ? vga_page(vga_draw_page()) : nullptr;
    console_screen_write(sdl.console, page, text);
    ++sdl.text_version;
}

char console_char_at(int col, int row) { return console_screen_char_at(sdl.console, col, row); }
