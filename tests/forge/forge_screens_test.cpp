// The forged pictures as the game uses them: every click zone sits on a
// drawn button and no button is drawn outside a zone; every text the game
// draws reads well on the picture under it; the pass-code strip, the
// result pieces and the counter fields fit the way the game copies them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "forge_art.h"
#include "forge_output.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"

namespace {

using forge_test::Bytes;

struct Rect {
    int x0, y0, x1, y1;  // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A box image drawn by the game's decoder on a black screen at its place.
Bytes box_on_black(const char* name, int x, int y) {
    forge_test::use_forged_files();
    const BoxImage box = load_box_image(4, name);
    std::memset(screen_buffers[0].pixels, 0, SCREEN_SIZE);
    draw_box_image(4, 1, box.pixel_count, box.width, static_cast<int16_t>(x), static_cast<int16_t>(y));
    return Bytes(screen_buffers[0].pixels, screen_buffers[0].pixels + SCREEN_SIZE);
}

// The pass-code strip after a solved level: rows 76..140 of the pass-code
// picture, every slot holding symbol s (0 = empty), copied to the top of
// the play screen with colour 0 see-through.
Bytes reveal_strip(int s) {
    Bytes code = forge_test::forged("ZARORI3.PIC");
    Bytes screen = forge_test::forged("ZARORI0.PIC");
    if (code.size() != 64000 || screen.size() != 64000) return Bytes(64000, 0);
    if (s > 0)
        for (int slot = 0; slot < 5; ++slot)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) code[(76 + y) * 320 + 64 * slot + x] = code[y * 320 + 64 * (s - 1) + x];
    for (int y = 76; y <= 140; ++y)
        for (int x = 0; x < 320; ++x)
            if (code[y * 320 + x] != 0) screen[(y - 76) * 320 + x] = code[y * 320 + x];
    return screen;
}

// Pictures by name: a picture file, "REZIRAn.PCC" drawn where the game
// draws it, or "revealN" for the pass-code strip with symbol N.
Bytes screen_named(const std::string& name) {
    static std::map<std::string, Bytes> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Bytes b;
    if (name == "REZIRA2.PCC")
        b = box_on_black("REZIRA2.PCC", 80, 20);
    else if (name.rfind("REZIRA", 0) == 0)
        b = box_on_black(name.c_str(), 50, 20);
    else if (name.rfind("reveal", 0) == 0)
        b = reveal_strip(name[6] - '0');
    else
        b = forge_test::forged(name);
    cache[name] = b;
    return b;
}

bool is_button_colour(uint8_t c) { return c >= UI_BUTTON_OUTLINE && c <= UI_BUTTON_LABEL; }

struct ButtonLayout {
    const char* screen;
    std::vector<Rect> zones;
};

// The click zones as the game tests them.
const std::vector<ButtonLayout> LAYOUTS = {
    {"ZARORI0.PIC",
     {{89, 186, 131, 199}, {132, 186, 188, 199}, {189, 186, 230, 199}, {231, 186, 286, 199}, {287, 186, 318, 199}}},
    {"ZARORI6.PIC", {{190, 186, 230, 199}, {231, 186, 286, 199}, {287, 186, 318, 199}}},
    {"ZARORI11.PIC", {{190, 186, 230, 199}, {231, 186, 286, 199}, {287, 186, 318, 199}}},
    {"ZARORI10.PIC", {{89, 186, 131, 199}, {132, 186, 188, 199}, {190, 186, 319, 199}}},
    {"ZARORI9.PIC", {{0, 162, 106, 186}, {107, 162, 211, 186}, {212, 162, 319, 186}}},
    {"ZARORI3.PIC", {{52, 169, 155, 189}, {161, 169, 263, 189}}},
    {"ZARORI12.PIC", {{52, 169, 155, 189}, {161, 169, 263, 189}}},
    {"ZARORI4.PIC",
     {{256, 0, 286, 15},
      {256, 16, 286, 31},
      {256, 32, 286, 47},
      {288, 0, 319, 31},
      {288, 32, 319, 63},
      {288, 64, 319, 95},
      {288, 96, 319, 127},
      {288, 128, 319, 159},
      {288, 160, 319, 191},
      {0, 168, 31, 199},
      {32, 168, 63, 199},
      {64, 168, 95, 199},
      {97, 168, 127, 199}}},
    {"ZARORI7.PIC", {}},
    {"ZARORI8.PIC", {}},
    {"ZARORI13.PIC", {}},
    {"REZIRA2.PCC", {{84, 78, 186, 93}, {84, 98, 186, 113}, {84, 138, 186, 153}}},
    {"REZIRA3.PCC", {{85, 94, 154, 114}, {160, 94, 229, 114}}},
    {"REZIRA4.PCC", {{85, 94, 154, 114}}},
};

TEST(ForgeScreens, EveryZoneIsAButtonAndEveryButtonAZone) {
    for (const ButtonLayout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.screen);
        const Bytes s = screen_named(layout.screen);
        ASSERT_EQ(s.size(), 64000u);
        int stray = 0, first_stray = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                if (!is_button_colour(s[y * 320 + x])) continue;
                const bool inside = std::any_of(layout.zones.begin(), layout.zones.end(),
                                                [x, y](const Rect& r) { return r.contains(x, y); });
                if (!inside && stray++ == 0) first_stray = y * 320 + x;
            }
        EXPECT_EQ(stray, 0) << "button pixels outside every zone, first at (" << first_stray % 320 << ", "
                            << first_stray / 320 << ")";
        for (const Rect& r : layout.zones) {
            int missing = 0;
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x)
                    if (!is_button_colour(s[y * 320 + x])) ++missing;
            EXPECT_EQ(missing, 0) << "zone (" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1
                                  << ") is not all button";
        }
    }
}

// A text as the game draws it: a string at x (-1 centres it) or a number
// right-aligned to x, at y in a colour, on the named picture.
struct TextCase {
    const char* screen;
    const char* text;  // nullptr: draw number instead
    int32_t number;
    int x;
    int y;
    uint8_t colour;
};

const char* const WIDE_NAME = "WWWWWWWWWWWWWW";  // 14 characters, the longest name

std::vector<TextCase> text_cases() {
    std::vector<TextCase> cases = {
        // Play screen: level number and move limit.
        {"ZARORI0.PIC", nullptr, 149, 312, 8, 0},
        {"ZARORI0.PIC", nullptr, 255, 310, 130, 40},
        // Recording and test screen.
        {"ZARORI10.PIC", nullptr, 149, 312, 8, 0},
        {"ZARORI10.PIC", nullptr, 255, 310, 130, 40},
        {"ZARORI10.PIC", "CREAT LEVEL", 0, 220, 50, 40},
        {"ZARORI10.PIC", "TESTE LEVEL", 0, 220, 50, 40},
        {"ZARORI10.PIC", "LEVEL", 0, 220, 60, 0},
        {"ZARORI10.PIC", nullptr, 149, 280, 60, 0},
        {"ZARORI10.PIC", "SPIELFELD !", 0, 220, 70, 40},
        // Bonus games: the queue length.
        {"ZARORI6.PIC", nullptr, 100, 299, 35, 40},
        {"ZARORI11.PIC", nullptr, 100, 299, 35, 40},
        // Task screen: the longest task line.
        {"ZARORI7.PIC", ".... zu schaffen in maximal > 251 bis 255 Zuegen !", 0, -1, 183, 15},
        {"ZARORI7.PIC", ".... zu schaffen in maximal > -1 bis 3 Zuegen !", 0, -1, 183, 15},
        // Pass-code screen: the refusal.
        {"ZARORI3.PIC", "PASSWORT SCHON VORHANDEN !", 0, -1, 66, 38},
        // Editor.
        {"ZARORI4.PIC", "LEVEL", 0, 205, 70, 0},
        {"ZARORI4.PIC", nullptr, 149, 270, 70, 0},
        {"ZARORI4.PIC", "ORIGINALFELD !", 0, 205, 80, 40},
        {"ZARORI4.PIC", "ORG. ZUEGE 251", 0, 205, 120, 0},
        {"ZARORI4.PIC", "SPIELZUEGE 255", 0, 205, 130, 0},
        // High scores: line, name entry.
        {"ZARORI12.PIC", "Deine Punkte 9999999  Dein Highscore 9999999", 0, -1, 133, 36},
        {"ZARORI12.PIC", WIDE_NAME, 0, 220 - 84, 150, 15},
        // Sound box.
        {"REZIRA2.PCC", "Kein CMF-Treiber", 0, 84, 51, 15},
        {"REZIRA2.PCC", "Kein VOC-Treiber", 0, 84, 61, 15},
        {"REZIRA2.PCC", "AUS", 0, 150, 82, 15},
        {"REZIRA2.PCC", "AUS", 0, 150, 102, 15},
        {"REZIRA2.PCC", "AN", 0, 150, 82, 15},
        {"REZIRA2.PCC", "AN", 0, 150, 102, 15},
    };
    // High-score rows: rank, score and name.
    const int rows[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
    for (int k = 1; k <= 9; ++k) {
        const uint8_t c = k == 1 ? 40 : 0;
        cases.push_back({"ZARORI12.PIC", nullptr, k, 60, rows[k - 1], 15});
        cases.push_back({"ZARORI12.PIC", nullptr, 9999999, 180, rows[k - 1], c});
        cases.push_back({"ZARORI12.PIC", WIDE_NAME, 0, 200, rows[k - 1], c});
    }
    // The revealed pass code, over every symbol and over empty slots.
    static const char* const REVEALS[6] = {"reveal0", "reveal1", "reveal2", "reveal3", "reveal4", "reveal5"};
    for (const char* r : REVEALS) cases.push_back({r, "Pass-Code LEVEL Nr. 149", 0, -1, 54, 0});
    // Every line of every box: line 0 white, the others black.
    const std::vector<std::vector<const char*>> questions = {
        {"Spiel neu STARTEN ?", " ", "Wollen Sie wirklich das", "Spiel NEU starten ??"},
        {"PROGRAMM BEENDEN ?", " ", "Wollen Sie wirklich", "das PROGRAMM verlassen", "???"},
        {"LEVEL NEU STARTEN ?", " ", "Wollen Sie wirklich den", "LEVEL NEU STARTEN ?", "???"},
        {"ORIGINALFELD", "ZU", "SPIELFELD KOPIEREN ?", " ", "DATEN WERDEN UEBERSCHRIEBEN !"},
        {"ACHTUNG", "  ", "EVENTUELL BESTEHENDES", "SPIELFELD wird vom", "* ORIGINALFELD *", "UEBERSCHRIEBEN !"},
        {"LEVEL SPEICHERN ?", "  ", "ALLE LEVEL", "SPEICHERN?"},
        {"HIGHSCORE-LISTE", "  ", "WIRCKLICH LOESCHEN ?"},
    };
    const std::vector<std::vector<const char*>> messages = {
        {"ACHTUNG !", "Wird ein bestehender Level", "VERAENDERT", "muss alles NEU verschoben werden",
         "ORG zu PLAY anwaehlen", "und dann CREA !!!"},
        {"ACHTUNG !", "Level wurde erstellt oder", "veraendert (ORIGINALFELD)", " ", "Nun muss zuerst noch",
         "ein SPIELFELD erstellt werden!"},
        {"ACHTUNG !", "EIN PASS-CODE FEHLT NOCH"},
        {"SOUNDBLASTER", "SORRY es gibt nichts zum", "AN oder AUS schalten !", "Keine Karte gefunden oder",
         "Soundtreiber nicht gefunden oder", "zuwenig HAUPTSPEICHER frei LEIDER"},
    };
    for (const auto& [box, kinds] : {std::make_pair("REZIRA3.PCC", questions), std::make_pair("REZIRA4.PCC", messages)})
        for (const auto& lines : kinds)
            for (size_t i = 0; i < lines.size(); ++i)
                cases.push_back(
                    {box, lines[i], 0, -1, 30 + 10 * static_cast<int>(i), static_cast<uint8_t>(i == 0 ? 15 : 0)});
    return cases;
}

// What a reader needs: every picture pixel in the text's box, one pixel
// around its glyphs, stands apart from the text colour.
constexpr double MIN_CONTRAST = 3.0;

TEST(ForgeScreens, EveryTextTheGameDrawsIsLegible) {
    const Bytes& pal = forge_test::forged_palette();
    ASSERT_EQ(pal.size(), 768u);
    for (const TextCase& t : text_cases()) {
        const std::string what = std::string(t.screen) + ": " +
                                 (t.text ? std::string("\"") + t.text + "\"" : std::to_string(t.number)) + " at y " +
                                 std::to_string(t.y);
        SCOPED_TRACE(what);
        const Bytes s = screen_named(t.screen);
        ASSERT_EQ(s.size(), 64000u);
        // Let the game draw the glyphs alone, to find where they fall.
        forge_test::use_forged_files();
        load_font("Z88.FNT");
        uint8_t* scratch = screen_buffers[2].pixels;
        std::memset(scratch, 0, SCREEN_SIZE);
        if (t.text)
            draw_text(3, t.text, static_cast<int16_t>(t.x), static_cast<int16_t>(t.y), 1, -1);
        else
            draw_number(3, t.number, static_cast<int16_t>(t.x), static_cast<int16_t>(t.y), 1, -1);
        int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (scratch[y * 320 + x] != 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) continue;  // a spacer line draws nothing
        double worst = 21.0;
        int worst_at = 0;
        for (int y = std::max(0, y0 - 1); y <= std::min(199, y1 + 1); ++y)
            for (int x = std::max(0, x0 - 1); x <= std::min(319, x1 + 1); ++x) {
                const double c = forge_test::contrast(pal, t.colour, s[y * 320 + x]);
                if (c < worst) worst = c, worst_at = y * 320 + x;
            }
        EXPECT_GE(worst, MIN_CONTRAST) << "weakest under (" << worst_at % 320 << ", " << worst_at / 320 << "), colour "
                                       << int(s[worst_at]);
    }
}

}  // namespace
