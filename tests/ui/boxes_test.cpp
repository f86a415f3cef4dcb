// The message box and the yes/no box: texts, geometry, buttons, pointer.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "ui/boxes.h"

namespace {

// Drives the message box and the yes/no box through scripted clicks and checks what each leaves
// behind: pixels on the shown page, the returned answer, the last mouse position and the pointer.
// The fixture supplies flat box pictures and a font whose glyphs spell out their own codes, so
// texts can be read back from the screen. Each test queues its clicks first, then calls the box,
// which returns once a click hits a button, and only then inspects the result. The flat colour 9
// differs from the text colours 15 and 0, so the picture can't be mistaken for text.
constexpr uint8_t BOX_COLOUR = 9;

class BoxesTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
        load_marked_font();
        // Corners are inclusive, so 0..219 by 0..99 gives 220 x 100 pixels; drawn at 50,20 the
        // picture covers x 50..269 and y 20..119.
        write_file("REZIRA4.PCC", solid_box_image(0, 0, 219, 99, BOX_COLOUR));
        write_file("REZIRA3.PCC", solid_box_image(0, 0, 219, 99, BOX_COLOUR));
        mouse_reset();
    }

    // A failed assertion here returns from this helper only; the calling test carries on.
    static void script(const std::string& text) {
        ASSERT_TRUE(headless_set_script(text.c_str())) << headless_script_error();
    }

    // Unlike display() in the base fixture, which follows the draw page, this follows the page on
    // view, where the finished box stands after its flip.
    static const uint8_t* shown() { return vga_page(vga_shown_page()); }

    // Every text line as the box shows it, read back from the page on display.
    static void expect_lines(const std::vector<std::string>& lines, const std::string& name) {
        // All six rows are checked even when fewer lines are given, so text on an unlisted row
        // fails too.
        for (size_t i = 0; i < 6; ++i) {
            const int y = 30 + 10 * static_cast<int>(i);
            const uint8_t colour = i == 0 ? 15 : 0;
            const ReadText got = read_marked_text(shown(), y, colour, 50, 269);
            const std::string want = i < lines.size() ? lines[i] : "";
            // Spaces paint nothing, so a line of spaces reads back as an empty text with no first
            // column to check.
            const bool blank = want.find_first_not_of(' ') == std::string::npos;
            EXPECT_EQ(got.text, blank ? "" : want) << name << " line " << i;
            if (!blank) {
                // Centring counts 6 pixels for every character, though a space advances only 3.
                // "ACHTUNG !" has 9 characters, so it starts at (320 - 54) / 2 = 133.
                const int centre = (320 - 6 * static_cast<int>(want.size())) / 2;
                EXPECT_EQ(got.first_x, centre < 0 ? 0 : centre) << name << " line " << i;
            }
        }
    }
};

TEST_F(BoxesTest, MessageTexts) {
    struct Case {
        MessageKind kind;
        std::vector<std::string> lines;
    } cases[] = {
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
    for (const Case& c : cases) {
        script("click 100 100\n");
        // Taken before the call, as the box changes display_page itself.
        const uint8_t page = display_page;
        message_box(c.kind);
        expect_lines(c.lines, "message " + std::to_string(c.kind));
        EXPECT_NE(display_page, page) << "one page flip";
        EXPECT_EQ(mouse.pointer_hidden, 1);
        EXPECT_FALSE(headless_pointer_shown());
    }
}

TEST_F(BoxesTest, ConfirmTexts) {
    struct Case {
        ConfirmKind kind;
        std::vector<std::string> lines;
    } cases[] = {
        {CONFIRM_NEW_GAME, {"Spiel neu STARTEN ?", " ", "Wollen Sie wirklich das", "Spiel NEU starten ??"}},
        {CONFIRM_QUIT, {"PROGRAMM BEENDEN ?", " ", "Wollen Sie wirklich", "das PROGRAMM verlassen", "???"}},
        {CONFIRM_RESTART_LEVEL, {"LEVEL NEU STARTEN ?", " ", "Wollen Sie wirklich den", "LEVEL NEU STARTEN ?", "???"}},
        {CONFIRM_COPY_GOAL_TO_START,
         {"ORIGINALFELD", "ZU", "SPIELFELD KOPIEREN ?", " ", "DATEN WERDEN UEBERSCHRIEBEN !"}},
        {CONFIRM_OVERWRITE_START_FIELD,
         {"ACHTUNG", "  ", "EVENTUELL BESTEHENDES", "SPIELFELD wird vom", "* ORIGINALFELD *", "UEBERSCHRIEBEN !"}},
        {CONFIRM_SAVE_LEVELS, {"LEVEL SPEICHERN ?", "  ", "ALLE LEVEL", "SPEICHERN?"}},
        {CONFIRM_CLEAR_HIGH_SCORES, {"HIGHSCORE-LISTE", "  ", "WIRCKLICH LOESCHEN ?"}},
    };
    for (const Case& c : cases) {
        // 200,100 lies on the no button, hence the answer 0 for every kind.
        script("click 200 100\n");
        EXPECT_EQ(confirm_box(c.kind), 0);
        expect_lines(c.lines, "confirm " + std::to_string(c.kind));
    }
}

TEST_F(BoxesTest, BoxTakesTheWholeScreen) {
    // Colour 44 occurs in neither picture nor text, so any pixel the box fails to clear stands
    // out. The fill is repeated after begin_frame so that the drawing page is dirty on both sides
    // of it.
    fill_buffer(44, 0);
    begin_frame();
    fill_buffer(44, 0);
    for (bool confirm : {false, true}) {
        script("click 100 100\n");
        if (confirm) {
            confirm_box(CONFIRM_QUIT);
        } else {
            message_box(MSG_PASS_CODE_MISSING);
        }
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= 50 && x < 270 && y >= 20 && y < 120;
                const uint8_t p = shown()[y * 320 + x];
                if (!inside) {
                    ASSERT_EQ(p, 0) << x << "," << y << ": the page is cleared";
                } else {
                    ASSERT_TRUE(p == BOX_COLOUR || p == 0 || p == 15) << x << "," << y;
                }
            }
        }
        // The picture's 22000 pixels start with a run of the maximum length, 63, and 0xC0 | 63 is
        // 0xFF.
        EXPECT_EQ(buffer(4)[0], 0xFF) << "buffer 4 holds the box picture's stream";
    }
}

TEST_F(BoxesTest, ButtonBounds) {
    struct Case {
        const char* name;
        bool confirm;
        int x, y;
        int answer;  // -1: the click is ignored
    } cases[] = {
        {"above the buttons", true, 100, 93, -1},
        {"top row", true, 100, 94, 1},
        {"bottom row", true, 100, 114, 1},
        {"below the buttons", true, 100, 115, -1},
        {"left of yes", true, 84, 100, -1},
        {"yes left edge", true, 85, 100, 1},
        {"yes right edge", true, 154, 100, 1},
        {"gap 155", true, 155, 100, -1},
        {"gap 159", true, 159, 100, -1},
        {"no left edge", true, 160, 100, 0},
        {"no right edge", true, 229, 114, 0},
        {"right of no", true, 230, 100, -1},
        {"no button on a message", false, 160, 100, -1},
        {"no button's right edge on a message", false, 229, 100, -1},
        {"OK left edge", false, 85, 94, 1},
        {"OK right edge", false, 154, 114, 1},
        {"OK above", false, 100, 93, -1},
        {"OK below", false, 100, 115, -1},
        {"left of OK", false, 84, 100, -1},
    };
    for (const Case& c : cases) {
        // A second click ends the box when the first is ignored: no for the
        // yes/no box, OK for the message box.
        const char* closing = c.confirm ? "click 200 100\n" : "click 100 100\n";
        script("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + closing);
        // message_box gives no answer to compare, so this 1 stands for OK and matches the table's
        // message cases.
        int answer = 1;
        if (c.confirm) {
            answer = confirm_box(CONFIRM_NEW_GAME);
        } else {
            message_box(MSG_EDIT_WARNING);
        }
        // The click that ended the box is the one left in the mouse state.
        const bool first_taken = mouse.x == c.x && mouse.y == c.y;
        // For "gap 155" the click at 155,100 is ignored and the closing one leaves 200,100, so
        // first_taken is false. This works only while no case uses its own closing point.
        EXPECT_EQ(first_taken, c.answer >= 0) << c.name;
        if (c.answer >= 0) {
            EXPECT_EQ(answer, c.answer) << c.name;
        }
    }
}

TEST_F(BoxesTest, PointerAfterTheAnswer) {
    struct Case {
        const char* click;
        uint8_t answer;
        bool shown;
    } cases[] = {{"click 100 100\n", 1, false}, {"click 200 100\n", 0, true}};
    for (const Case& c : cases) {
        // Clears the pointer state left by the previous case, so each answer is judged from the
        // same start.
        mouse_reset();
        script(c.click);
        EXPECT_EQ(confirm_box(CONFIRM_SAVE_LEVELS), c.answer);
        EXPECT_EQ(mouse.pointer_shown, c.shown ? 1 : 0);
        EXPECT_EQ(headless_pointer_shown(), c.shown);
    }
}

TEST_F(BoxesTest, MissingPictureDrawsWhatBufferFourHolds) {
    std::filesystem::remove(dir_ + "/REZIRA3.PCC");
    // What an earlier box left: a 10x2 image of colour 12.
    buffer(4)[0] = 0xD4;
    buffer(4)[1] = 12;
    // The size must agree with the stream above: 0xD4 is 0xC0 | 20, one run filling 10 x 2 pixels.
    last_box_image = {10, 2, 20};
    script("click 200 100\n");
    EXPECT_EQ(confirm_box(CONFIRM_QUIT), 0);
    int n = 0;
    // These are the old image's pixels at the box corner; the title starts at y 30, so no text
    // covers them.
    for (int y = 20; y < 22; ++y)
        for (int x = 50; x < 60; ++x) n += shown()[y * 320 + x] == 12;
    EXPECT_EQ(n, 20);
    // The full width can be searched here because the title's 15 differs from the black page. The
    // black lines below would not be readable without a picture behind them.
    EXPECT_EQ(read_marked_text(shown(), 30, 15).text, "PROGRAMM BEENDEN ?");
}

}  // namespace
