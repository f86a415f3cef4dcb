// The text screen turned into terminal text.
#include "platform/common/text_dump.h"

void append_code_page_char(std::string& out, uint8_t c) {
    switch (c) {
    case 0x84: out += "\xC3\xA4"; return;  // a umlaut
    case 0x94: out += "\xC3\xB6"; return;  // o umlaut
    case 0x81: out += "\xC3\xBC"; return;  // u umlaut
    case 0x8E: out += "\xC3\x84"; return;  // A umlaut
    case 0x99: out += "\xC3\x96"; return;  // O umlaut
    case 0x9A: out += "\xC3\x9C"; return;  // U umlaut
    case 0xE1: out += "\xC3\x9F"; return;  // sharp s
    default: break;
    }
    // Codes outside 32..126 that the switch did not catch, 127 included, become one '?', so each
    // cell still fills one column.
    out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
}

std::string text_screen_dump(const uint8_t* cells, int cols, int rows) {
    std::string out;
    int pending_blank_rows = 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = cells + r * cols;
        int len = cols;
        while (len > 0 && (row[len - 1] == ' ' || row[len - 1] == 0)) --len;
        if (len == 0) {
            // Blank rows are only counted here and written once a later row has text. Rows "A",
            // blank, "B", blank give "A\n\nB\n": the inner gap survives, the last row does not.
            ++pending_blank_rows;
            continue;
        }
        out.append(static_cast<size_t>(pending_blank_rows), '\n');
        pending_blank_rows = 0;
        // A 0 between letters must become a space first, or it would print as '?'.
        for (int c = 0; c < len; ++c) append_code_page_char(out, row[c] == 0 ? ' ' : row[c]);
        out += '\n';
    }
    return out;
}
