// The sound settings box: what it shows, its zones, and the two switches.
#include <gtest/gtest.h>

#include "app/sound_dialog.h"
#include "support/machine_fixture.h"

namespace {

// This value differs from the 0 expected outside the box and from the 15 passed to the text
// reader, so a pixel check can tell the box from both.
constexpr uint8_t BOX_COLOUR = 9;

class SoundDialogTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Every test starts without the resident FM driver; those that need one set
        // music.fm_present by hand.
        headless_set_fm_driver(false, 0x80);
        vga_set_mode(VGA_MODE_GRAPHICS);
        load_marked_font();
        // The picture is 160 x 140 pixels. With its corner at (80, 20) it ends at x 80 + 159 = 239
        // and y 20 + 139 = 159, which are the corners checked below.
        write_file("REZIRA2.PCC", solid_box_image(0, 0, 159, 139, BOX_COLOUR));
        write_file("REZIRA4.PCC", solid_box_image(0, 0, 219, 99, BOX_COLOUR));
        mouse_reset();
        voice.voice_usable = 1;
        voice.effects_on = 1;
    }

    // Queue the script before calling sound_dialog(), which returns only after a click has ended
    // the box. ASSERT_TRUE leaves just this helper, not the calling test.
    static void script(const std::string& text) {
        ASSERT_TRUE(headless_set_script(text.c_str())) << headless_script_error();
    }

    static ReadText text_at(int y) { return read_marked_text(vga_page(vga_shown_page()), y, 15, 80, 239); }

    static void expect_text(int x, int y, const std::string& text, const std::string& name) {
        const ReadText got = text_at(y);
        EXPECT_EQ(got.text, text) << name << " at y " << y;
        // An empty line has no first character, so x is compared only where text is expected.
        if (!text.empty()) {
            EXPECT_EQ(got.first_x, x) << name << " at y " << y;
        }
    }
};

// The notes follow the driver flags and the AN/AUS texts follow the switches, independently of
// each other: voice_usable 0 with effects_on 1 gives both "Kein VOC-Treiber" and "AN".
TEST_F(SoundDialogTest, ShowsMissingDriversAndBothStates) {
    struct Case {
        const char* name;
        uint8_t fm_present, voice_usable, music_on, effects_on;
        const char *fm_note, *voice_note, *music_state, *effects_state;
    } cases[] = {
        {"no FM driver", 0, 1, 0, 1, "Kein CMF-Treiber", "", "AUS", "AN"},
        {"effects failed but still on", 1, 0, 1, 1, "", "Kein VOC-Treiber", "AN", "AN"},
        {"both drivers, both off", 1, 1, 0, 0, "", "", "AUS", "AUS"},
    };
    for (const Case& c : cases) {
        music.fm_present = c.fm_present;
        music.music_on = c.music_on;
        voice.voice_usable = c.voice_usable;
        voice.effects_on = c.effects_on;
        script("click 100 140\n");  // leave
        sound_dialog();
        expect_text(84, 51, c.fm_note, c.name);
        expect_text(84, 61, c.voice_note, c.name);
        expect_text(150, 82, c.music_state, c.name);
        expect_text(150, 102, c.effects_state, c.name);
        const uint8_t* page = vga_page(vga_shown_page());
        // Two opposite corners must have the box colour while the pixels just left of one and just
        // below the other are still 0, which pins both position and size.
        EXPECT_EQ(page[20 * 320 + 80], BOX_COLOUR) << c.name << ": box at (80, 20)";
        EXPECT_EQ(page[20 * 320 + 79], 0) << c.name;
        EXPECT_EQ(page[159 * 320 + 239], BOX_COLOUR) << c.name;
        EXPECT_EQ(page[160 * 320 + 239], 0) << c.name;
        EXPECT_EQ(music.music_on, c.music_on) << c.name << ": leaving changes nothing";
        EXPECT_EQ(voice.effects_on, c.effects_on) << c.name;
        EXPECT_EQ(mouse.pointer_shown, 1) << c.name << ": the pointer stays shown";
    }
}

TEST_F(SoundDialogTest, NoDriverAtAllShowsTheMessageBox) {
    music.fm_present = 0;
    voice.voice_usable = 0;
    script("click 100 100\n");  // the message box's OK
    sound_dialog();
    EXPECT_EQ(read_marked_text(vga_page(vga_shown_page()), 30, 15).text, "SOUNDBLASTER");
    // The settings picture must not occur in the trace: the message box replaces the settings box
    // and is not drawn over it.
    EXPECT_EQ(trace_count("REZIRA2.PCC"), 0);
}

TEST_F(SoundDialogTest, ClickZones) {
    struct Case {
        const char* name;
        int x, y;
        bool ends;           // the click closes the box
        bool flips_effects;  // and it was the effects switch
    } cases[] = {
        {"left of the zones", 83, 100, false, false},
        {"right of the zones", 187, 100, false, false},
        {"effects, left edge", 84, 100, true, true},
        {"effects, right edge", 186, 100, true, true},
        {"effects top", 100, 98, true, true},
        {"effects bottom", 100, 113, true, true},
        {"between music and effects", 100, 94, false, false},
        {"just above effects", 100, 97, false, false},
        {"below effects", 100, 114, false, false},
        {"above leave", 100, 137, false, false},
        {"leave top", 100, 138, true, false},
        {"leave bottom", 100, 153, true, false},
        {"below leave", 100, 154, false, false},
        {"above music", 100, 77, false, false},
        {"music without an FM driver", 100, 85, false, false},
    };
    for (const Case& c : cases) {
        music.fm_present = 0;
        voice.voice_usable = 1;
        // An earlier case may have switched the effects off, so the flag is set again for each
        // one.
        voice.effects_on = 1;
        // The second click lies in the leave zone and ends the box whenever the first one was
        // ignored.
        script("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nclick 150 145\n");
        sound_dialog();
        // The mouse position tells which click ended the box. After (83, 100) the box stays open
        // and the second click moves the mouse to (150, 145), giving false; after (84, 100) it
        // closes with the mouse still there, giving true.
        const bool first_ended = mouse.x == c.x && mouse.y == c.y;
        EXPECT_EQ(first_ended, c.ends) << c.name;
        EXPECT_EQ(voice.effects_on, c.flips_effects ? 0 : 1) << c.name;
    }
}

TEST_F(SoundDialogTest, SwitchesFlipAndLeaveAtOnce) {
    music.fm_present = 1;
    // There is no leave click here, so the call can return only if the switch itself closes the
    // box.
    script("click 100 100\n");
    sound_dialog();
    EXPECT_EQ(voice.effects_on, 0);
    script("click 100 100\n");
    sound_dialog();
    EXPECT_EQ(voice.effects_on, 1);
    // The second call drew "AUS" while effects_on was still 0; its click then set the flag to 1
    // and closed the box without redrawing the text.
    expect_text(150, 102, "AUS", "the state before the click is shown");

    // Music off, then on again: on restarts only a piece that loaded.
    struct Case {
        uint8_t load_failed;
        uint8_t running_after_on;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        music.music_on = 1;
        music.music_running = 1;
        music.music_load_failed = c.load_failed;
        script("click 100 85\n");
        sound_dialog();
        EXPECT_EQ(music.music_on, 0);
        EXPECT_EQ(music.music_running, 0);
        script("click 100 85\n");
        sound_dialog();
        EXPECT_EQ(music.music_on, 1);
        // Switching off clears music_running in both cases, so a 1 here can come only from
        // switching on, which needs music_load_failed to be 0.
        EXPECT_EQ(music.music_running, c.running_after_on);
    }

    // With effects unusable their switch no longer reacts.
    voice.voice_usable = 0;
    voice.effects_on = 1;
    // music.fm_present is still 1, so the settings box appears and not the message box. The first
    // click must be ignored; y 140 afterwards shows that the second one was needed to leave.
    script("click 100 100\nclick 100 140\n");
    sound_dialog();
    EXPECT_EQ(voice.effects_on, 1);
    EXPECT_EQ(mouse.y, 140);
}

}  // namespace
