// Text console: the shared console rules over the SDL machine's text
// screen and the page drawing reaches.
#include "platform/console.h"

#include "platform/common/console_screen.h"
#include "platform/display.h"
#include "platform/window/machine.h"

void console_set_cursor(int col, int row) {
    console_screen_set_cursor(window_machine.console, col, row);
    ++window_machine.text_version;
}

void console_write(const char* text) {
    uint8_t* page = window_machine.mode == VGA_MODE_GRAPHICS ? vga_page(vga_draw_page()) : nullptr;
    console_screen_write(window_machine.console, page, text);
    ++window_machine.text_version;
}

char console_char_at(int col, int row) { return console_screen_char_at(window_machine.console, col, row); }
