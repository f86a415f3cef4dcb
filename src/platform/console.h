// Text console: cursor and character output. In mode 3 it writes the 80x25
// text screen; in mode 19 it draws 8x8 characters of the backend's own
// character set into the page that drawing currently reaches.
#pragma once

constexpr int CONSOLE_COLUMNS = 80;
constexpr int CONSOLE_ROWS = 25;

// Puts the cursor at column col (1..80) and row row (1..25). Values
// outside are clamped.
void console_set_cursor(int col, int row);

// Writes text at the cursor, advancing it; '\n' moves to the start of the
// next row. In mode 19 characters advance 8 pixels per column, 8 per row.
void console_write(const char* text);

// Character at column col, row row (1-based) of the 80x25 text screen, or
// ' ' outside it.
char console_char_at(int col, int row);
