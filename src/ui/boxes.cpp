// The modal message box and yes/no box. Both take the whole screen: cleared
// page, box picture at a fixed place, fixed centred lines, and buttons that
// are the only way out.
#include "ui/boxes.h"

#include <cstddef>

#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "ui/box_zones.h"

namespace {

constexpr int BOX_MAX_LINES = 6;

struct BoxText {
    uint8_t kind;
    const char* lines[BOX_MAX_LINES];  // unused lines are nullptr
};

// Lines of spaces only draw nothing; they are spacers.
constexpr BoxText MESSAGE_TEXTS[] = {
    {MSG_EDIT_WARNING,
     {"ACHTUNG !", "Wird ein bestehender Level", "VERAENDERT", "muss alles NEU verschoben werden",
      "ORG zu PLAY anwaehlen", "und dann CREA !!!"}},
    {MSG_START_FIELD_MISSING,
     {"ACHTUNG !", "Level wurde erstellt oder", "veraendert (ORIGINALFELD)", " ", "Nun muss zuerst noch",
      "ein SPIELFELD erstellt werden!"}},
    {MSG_PASS_CODE_MISSING, {"ACHTUNG !", "EIN PASS-CODE FEHLT NOCH"}},
    {MSG_NO_SOUND,
     {"SOUNDBLASTER", "SORRY es gibt nichts zum", "AN oder AUS schalten !", "Keine Karte gefunden oder",
      "Soundtreiber nicht gefunden oder", "zuwenig HAUPTSPEICHER frei LEIDER"}},
};

constexpr BoxText CONFIRM_TEXTS[] = {
    {CONFIRM_NEW_GAME, {"Spiel neu STARTEN ?", " ", "Wollen Sie wirklich das", "Spiel NEU starten ??"}},
    {CONFIRM_QUIT, {"PROGRAMM BEENDEN ?", " ", "Wollen Sie wirklich", "das PROGRAMM verlassen", "???"}},
    {CONFIRM_RESTART_LEVEL, {"LEVEL NEU STARTEN ?", " ", "Wollen Sie wirklich den", "LEVEL NEU STARTEN ?", "???"}},
    {CONFIRM_COPY_GOAL_TO_START, {"ORIGINALFELD", "ZU", "SPIELFELD KOPIEREN ?", " ", "DATEN WERDEN UEBERSCHRIEBEN !"}},
    {CONFIRM_OVERWRITE_START_FIELD,
     {"ACHTUNG", "  ", "EVENTUELL BESTEHENDES", "SPIELFELD wird vom", "* ORIGINALFELD *", "UEBERSCHRIEBEN !"}},
    {CONFIRM_SAVE_LEVELS, {"LEVEL SPEICHERN ?", "  ", "ALLE LEVEL", "SPEICHERN?"}},
    {CONFIRM_CLEAR_HIGH_SCORES, {"HIGHSCORE-LISTE", "  ", "WIRCKLICH LOESCHEN ?"}},
};

constexpr int16_t BOX_X = 50;
constexpr int16_t BOX_Y = 20;
constexpr int16_t FIRST_LINE_Y = 30;
constexpr int16_t LINE_PITCH = 10;
constexpr uint8_t TITLE_COLOUR = 15;
constexpr uint8_t LINE_COLOUR = 0;

template <std::size_t N>
const BoxText* find_text(const BoxText (&table)[N], uint8_t kind) {
    for (const BoxText& t : table) {
        if (t.kind == kind) return &t;
    }
    return nullptr;
}

// Steps shared by both boxes, up to the shown pointer. An unknown kind gets
// the box without lines.
void draw_box(const char* picture, const BoxText* text) {
    mouse_hide();
    begin_frame();
    fill_buffer(0, DISPLAY_MEMORY);
    const BoxImage box = load_box_image(SCRATCH_BUFFER, picture);
    draw_box_image(SCRATCH_BUFFER, DISPLAY_MEMORY, box.pixel_count, box.width, BOX_X, BOX_Y);
    for (int i = 0; text != nullptr && i < BOX_MAX_LINES; ++i) {
        if (text->lines[i] == nullptr) break;
        draw_text(DISPLAY_MEMORY, text->lines[i], -1, static_cast<int16_t>(FIRST_LINE_Y + LINE_PITCH * i),
                  i == 0 ? TITLE_COLOUR : LINE_COLOUR, -1);
    }
    show_frame();
    mouse_show();
}

}  // namespace

void message_box(MessageKind kind) {
    draw_box("REZIRA4.PCC", find_text(MESSAGE_TEXTS, kind));
    for (;;) {
        wait_click();
        if (in_zone(BOX_YES_ZONE, mouse.x, mouse.y)) {
            mouse_hide();
            return;
        }
    }
}

// A no answer returns with the pointer still shown.
uint8_t confirm_box(ConfirmKind kind) {
    draw_box("REZIRA3.PCC", find_text(CONFIRM_TEXTS, kind));
    for (;;) {
        wait_click();
        if (in_zone(BOX_YES_ZONE, mouse.x, mouse.y)) {
            mouse_hide();
            return 1;
        }
        if (in_zone(BOX_NO_ZONE, mouse.x, mouse.y)) return 0;
    }
}
