// The sound settings box: which drivers are missing, the two switches, and
// one click that flips a switch or leaves. The new state is seen only the
// next time the box opens.
#include "app/sound_dialog.h"

#include "app/sound_zones.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "ui/boxes.h"

namespace {

constexpr int16_t BOX_X = 80, BOX_Y = 20;
constexpr int16_t NOTE_X = 84, FM_NOTE_Y = 51, VOICE_NOTE_Y = 61;
constexpr int16_t STATE_X = 150, MUSIC_STATE_Y = 82, EFFECTS_STATE_Y = 102;
constexpr uint8_t TEXT_COLOUR = 15;

const char* on_off(uint8_t flag) { return flag == 1 ? "AN" : "AUS"; }

void toggle_music() {
    if (music.music_on == 0) {
        music.music_on = 1;
        if (music.music_load_failed == 0) {
            music_start();  // the piece in the buffer, from its beginning
            music.music_running = 1;
        }
    } else {
        music.music_on = 0;
        music_stop();
    }
}

}  // namespace

void sound_dialog() {
    if (music.fm_present == 0 && voice.voice_usable == 0) {
        message_box(MSG_NO_SOUND);
        return;
    }
    mouse_hide();
    begin_frame();
    fill_buffer(0, DISPLAY_MEMORY);
    const BoxImage box = load_box_image(SCRATCH_BUFFER, "REZIRA2.PCC");
    draw_box_image(SCRATCH_BUFFER, DISPLAY_MEMORY, box.pixel_count, box.width, BOX_X, BOX_Y);
    if (music.fm_present == 0) draw_text(DISPLAY_MEMORY, "Kein CMF-Treiber", NOTE_X, FM_NOTE_Y, TEXT_COLOUR, -1);
    if (voice.voice_usable == 0) draw_text(DISPLAY_MEMORY, "Kein VOC-Treiber", NOTE_X, VOICE_NOTE_Y, TEXT_COLOUR, -1);
    draw_text(DISPLAY_MEMORY, on_off(music.music_on), STATE_X, MUSIC_STATE_Y, TEXT_COLOUR, -1);
    draw_text(DISPLAY_MEMORY, on_off(voice.effects_on), STATE_X, EFFECTS_STATE_Y, TEXT_COLOUR, -1);
    show_frame();
    for (;;) {
        mouse_show();
        wait_click();
        if (in_zone(SOUND_MUSIC_ZONE, mouse.x, mouse.y) && music.fm_present == 1) {
            toggle_music();
            return;
        }
        if (in_zone(SOUND_EFFECTS_ZONE, mouse.x, mouse.y) && voice.voice_usable == 1) {
            voice.effects_on = voice.effects_on == 0 ? 1 : 0;
            return;
        }
        if (in_zone(SOUND_LEAVE_ZONE, mouse.x, mouse.y)) return;
    }
}
