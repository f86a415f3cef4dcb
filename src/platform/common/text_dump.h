// The 80x25 text screen as a terminal gets it when the program ends.
#pragma once
#include <cstdint>
#include <string>

// Appends one character of the PC code page: printable ASCII as it is, the
// German letters as UTF-8, anything else as '?'.
void append_code_page_char(std::string& out, uint8_t c);

// rows x cols characters, row-major; 0 counts as a blank. Trailing blanks
// and trailing blank rows are dropped, every kept row ends in '\n'.
std::string text_screen_dump(const uint8_t* cells, int cols, int rows);
