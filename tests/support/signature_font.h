// A font in which every printable character has its own glyph, and an
// independent check that a line of text stands on a page exactly as the
// text rules place it (cells of 6 pixels, spaces advancing 3, x below 0
// centring as if every character took a full cell).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "gfx/font.h"
#include "gfx/screen.h"

namespace signature_font {

// Row 0 holds the low five bits of the code, row 1 the next three bits
// plus bit 4, so no printable glyph is empty or equal to another.
inline uint8_t glyph_row(uint8_t code, int row) {
    if (row == 0) return code & 0x1F;
    if (row == 1) return static_cast<uint8_t>(((code >> 5) & 0x07) | 0x10);
    return 0;
}

inline void install() {
    std::memset(font, 0, sizeof font);
    for (int g = 0; g < 256; ++g)
        for (int row = 0; row < 8; ++row) font[g * 8 + row] = glyph_row(static_cast<uint8_t>(g), row);
}

// Checks rows y..y+7 across the whole width: every pixel the text paints
// has colour, every other pixel of those rows does not (the caller picks
// backgrounds that never use colour).
inline void expect_line(const uint8_t* page, const std::string& text, int x, int y, uint8_t colour, const char* what) {
    int pen = x;
    if (x < 0) {
        pen = (320 - static_cast<int>(text.size()) * 6) / 2;
        if (pen < 0) pen = 0;
    }
    bool painted[8][320] = {};
    for (char ch : text) {
        uint8_t c = static_cast<uint8_t>(ch) & 0x7F;
        if (c == 32) {
            pen += 3;
            continue;
        }
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                if ((glyph_row(c, row) >> col) & 1) {
                    ASSERT_LT(pen + col, 320) << what << ": the expected line runs past the edge";
                    painted[row][pen + col] = true;
                }
        pen += 6;
    }
    int wrong = 0;
    for (int row = 0; row < 8; ++row)
        for (int px = 0; px < 320; ++px) {
            bool has = page[(y + row) * 320 + px] == colour;
            if (has != painted[row][px] && ++wrong <= 5)
                ADD_FAILURE() << what << ": pixel " << px << "," << y + row
                              << (painted[row][px] ? " should" : " should not") << " hold colour " << int(colour)
                              << " for \"" << text << "\"";
        }
    EXPECT_EQ(wrong, 0) << what;
}

}  // namespace signature_font
