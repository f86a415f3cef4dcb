// Typed text to key codes: ASCII as it is, the German letters as their PC
// code page codes; anything else has no key code and is dropped.
#pragma once
#include <cstdint>

// The code page code of a Unicode character, or -1.
inline int code_page_code(uint32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    switch (cp) {
    case 0xE4: return 0x84;
    case 0xF6: return 0x94;
    case 0xFC: return 0x81;
    case 0xC4: return 0x8E;
    case 0xD6: return 0x99;
    case 0xDC: return 0x9A;
    case 0xDF: return 0xE1;
    default: return -1;
    }
}

// Decodes one UTF-8 character at *p and advances past it; false (and p
// past the bad bytes) for a malformed sequence.
inline bool utf8_next(const unsigned char*& p, uint32_t* cp) {
    int extra = 0;
    if (*p < 0x80) {
        *cp = *p++;
        return true;
    }
    if ((*p & 0xE0) == 0xC0) {
        *cp = *p & 0x1F;
        extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
        *cp = *p & 0x0F;
        extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
        *cp = *p & 0x07;
        extra = 3;
    } else {
        ++p;
        return false;
    }
    ++p;
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) *cp = *cp << 6 | (*p & 0x3F);
    return extra == 0;
}

// Pushes the code of every character of utf8 that has one.
inline void push_utf8_text(const char* utf8, void (*push)(int code)) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        uint32_t cp = 0;
        if (!utf8_next(p, &cp)) continue;
        const int code = code_page_code(cp);
        if (code >= 0) push(code);
    }
}

// True when utf8 is exactly one character (a browser's key value for a
// printable key, as opposed to a key name like "Enter").
inline bool utf8_single_char(const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    if (*p == 0) return false;
    uint32_t cp = 0;
    return utf8_next(p, &cp) && *p == 0;
}
