// The console rules every backend follows: the 80x25 text grid with its
// cursor in the text mode, and in the graphics mode the BIOS teletype's
// 40 x 25 cells of 8x8 characters drawn into a page.
#pragma once
#include <cstdint>

#include "platform/console.h"

struct ConsoleScreen {
    uint8_t text[CONSOLE_ROWS][CONSOLE_COLUMNS];  // ' ' when blank
    int col;                                      // cursor, 1-based
    int row;
};

// Blanks the text grid and puts the cursor home, as a set of the text mode does.
void console_screen_clear(ConsoleScreen& screen);

// Puts the cursor home and keeps the grid, as a set of the graphics mode does.
void console_screen_home(ConsoleScreen& screen);

// Puts the cursor at (col, row), clamped to 1..80 and 1..25.
void console_screen_set_cursor(ConsoleScreen& screen, int col, int row);

// Writes text at the cursor. '\n' starts the next row, '\r' the same row,
// other codes below 32 print nothing. A character in the last column moves
// the cursor to the next row at once, and a new row past row 25 scrolls.
// With page set (the graphics mode) the characters are drawn in colour 15
// on 0 into the page, 40 columns to a row, and a scroll moves the page up
// one character row; the text grid is left alone. Without a page they go
// into the text grid, 80 to a row.
void console_screen_write(ConsoleScreen& screen, uint8_t* page, const char* text);

// Character at (col, row) of the text grid, or ' ' outside it.
char console_screen_char_at(const ConsoleScreen& screen, int col, int row);
