// Text console: cursor and character output, as DOS writes to the screen
// through the BIOS teletype. In mode 3 it writes the 80x25 text screen; in
// mode 19 it draws 8x8 characters in colour 15 on 0 into the page that
// drawing currently reaches, 40 to a row, and leaves the text screen alone.
// Both backends share these rules and the one character set
// (src/platform/common).
#pragma once

constexpr int CONSOLE_COLUMNS = 80;
constexpr int CONSOLE_ROWS = 25;

// Puts the cursor at column col (1..80) and row row (1..25). Values
// outside are clamped. A mode set puts it at (1, 1).
void console_set_cursor(int col, int row);

// Writes text at the cursor, advancing it; '\n' moves to the start of the
// next row, '\r' to the start of this one, other codes below 32 print
// nothing. A character in the last column (80, or 40 in mode 19) moves the
// cursor to the next row at once; a cursor set beyond column 40 in mode 19
// starts the next row before the character. A new row past row 25 scrolls
// the screen up one row: the text screen in mode 3, the page in mode 19
// (by 8 pixel rows, the freed row colour 0). Characters without a glyph
// draw as blanks.
void console_write(const char* text);

// Character at column col, row row (1-based) of the 80x25 text screen, or
// ' ' outside it.
char console_char_at(int col, int row);
