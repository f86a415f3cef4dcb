// Text console of the headless machine: the shared console rules over its
// text grid and the page drawing reaches.
#include "platform/console.h"

#include "platform/common/console_screen.h"
#include "platform/headless/machine.h"

void console_set_cursor(int col, int row) { console_screen_set_cursor(machine().console, col, row); }

void console_write(const char* text) {
    HeadlessMachine& m = machine();
    uint8_t* page = m.mode == VGA_MODE_GRAPHICS ? m.pages[m.draw_page] : nullptr;
    console_screen_write(m.console, page, text);
}

char console_char_at(int col, int row) { return console_screen_char_at(machine().console, col, row); }
