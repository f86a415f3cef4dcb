// The clear and OK buttons at the foot of the pass-code, pass-code editor
// and high-score pictures, and the row of symbols above the first two; the
// two pass-code screens' zones and drawing.
#pragma once
#include <cstdint>

#include "base/zones.h"

constexpr ClickZone CODE_CLEAR_ZONE = {52, 169, 155, 189};
constexpr ClickZone CODE_OK_ZONE = {161, 169, 263, 189};

// The five symbols of a pass code, 64 pixels each, at the top of the
// pass-code pictures; a click anywhere from the top down to y 64 picks the
// symbol above it.
constexpr int16_t CODE_SYMBOL_SIZE = 64;
constexpr ClickZone CODE_SYMBOL_ROW_ZONE = {ZONE_OPEN_LOW, ZONE_OPEN_LOW, ZONE_OPEN_HIGH, 64};

// What a click on either pass-code screen (before a game, and the editor's)
// does; the two screens share the picture and its zones.
enum CodeClick : uint8_t {
    CODE_CLICK_NONE,  // wait for the next click without a redraw
    CODE_CLICK_SYMBOL,
    CODE_CLICK_CLEAR,
    CODE_CLICK_OK,
};

struct CodeZone {
    CodeClick click;
    ClickZone zone;
};

constexpr CodeZone PASS_CODE_ZONES[] = {
    {CODE_CLICK_SYMBOL, CODE_SYMBOL_ROW_ZONE},
    {CODE_CLICK_CLEAR, CODE_CLEAR_ZONE},
    {CODE_CLICK_OK, CODE_OK_ZONE},
};

// The zone of a pass-code screen that (x, y) hits.
constexpr CodeClick code_click_at(int16_t x, int16_t y) {
    for (const CodeZone& z : PASS_CODE_ZONES) {
        if (in_zone(z.zone, x, y)) return z.click;
    }
    return CODE_CLICK_NONE;
}

// The symbol, 1..5, above a click in the symbol row.
constexpr uint8_t code_symbol_at(int16_t x) { return static_cast<uint8_t>(x / CODE_SYMBOL_SIZE + 1); }

// The entered symbols show in a row of slots CODE_SYMBOL_SIZE wide at this y.
constexpr int16_t CODE_SLOT_Y = 76;

// Shows the pass-code picture of off-screen buffer 3 with the given symbols
// (0 = an empty slot) in their slots; returns how many slots hold one. The
// pass-code screen and the editor's pass-code editor draw with it.
int draw_code_screen(const uint8_t* code, int length);
