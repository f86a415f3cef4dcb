// Start-up, the title menu with its small animation and three buttons, and
// the one shutdown sequence every way of quitting ends in.
#include "app/title.h"

#include "app/highscore.h"
#include "app/pass_code.h"
#include "app/play.h"
#include "app/title_zones.h"
#include "base/random.h"
#include "editor/editor.h"
#include "gfx/box_image.h"
#include "gfx/dissolve.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "sound/music.h"
#include "sound/voice.h"

namespace {

// Shown in text mode when a sound card is announced but its music driver
// is not resident.
constexpr const char* DRIVER_NOTICE[] = {
    "Sie scheinen einen SOUNDBLASTER zu besitzen !",
    "Um in den vollen Soundgenuss zu kommen starten",
    "zuerst den CMF-TREIBER  > SBCMFDRV.COM < und dann unser Programm !",
};
constexpr const char* FAREWELL_LINE = "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD";

// Title animation: a 31x25 window sliding along one row of the tile sheet,
// a random tile that changes every 21 frames, and the pointer sprite.
constexpr int16_t STRIP_SHEET_Y = 50;
constexpr int16_t STRIP_WIDTH = 31, STRIP_HEIGHT = 25;
constexpr int16_t STRIP_X = 78, STRIP_Y = 100;
constexpr uint16_t STRIP_LAST = 249;
constexpr uint16_t TILE_FRAMES = 20;  // a new tile when the counter exceeds this
constexpr uint16_t FIRST_TILE_COUNTER = 200;
constexpr int16_t TITLE_TILE_X = 218, TITLE_TILE_Y = 100;
constexpr int16_t POINTER_SHEET_X = 280, POINTER_SHEET_Y = 0;
constexpr int16_t POINTER_WIDTH = 11, POINTER_HEIGHT = 16;
// The clamp keeps the 11x16 pointer sprite inside the screen.
constexpr int16_t POINTER_MAX_X = 308, POINTER_MAX_Y = 170;
constexpr uint32_t TITLE_FRAME_MS = 5;
constexpr uint8_t FADE_PAUSE_MS = 5;

enum TitleChoice { CHOICE_EDITOR, CHOICE_PLAY, CHOICE_QUIT };

void show_driver_notice() {
    set_video_mode(DISPLAY_MODE_TEXT);
    for (int i = 0; i < 3; ++i) {
        console_set_cursor(1, 1 + i);
        console_write(DRIVER_NOTICE[i]);
    }
    // Any key: an extended key arrives as 0 and its scan code, and both
    // belong to the one key press.
    if (key_read() == 0) key_read();
}

void title_set_up() {
    music_stop();
    if (music.music_on == 1) {
        if (music_load("ZELO3.MSD") == 0) music_start();
        music.music_running = 1;  // also when the load failed
    }
    game.recording_start_field = 0;
    game.testing_level = 0;
    game.bonus_hard = 0;
    game.bonus_none = 0;
    game.task_shown = 0;
    update_best_score();
    game.score = 0;
    load_picture(BACKGROUND_BUFFER, "ZARORI9.PIC");
    mouse_hide();
    dissolve(BACKGROUND_BUFFER);
}

// Runs title frames until a button is down on the button strip; acts on the
// first such frame, without waiting for the release.
TitleChoice title_frames() {
    uint16_t strip = 0;
    uint16_t frames = FIRST_TILE_COUNTER;
    SheetPosition tile{0, 0};
    for (;;) {
        begin_frame();
        copy_to_screen(BACKGROUND_BUFFER);
        mouse_poll();
        mouse.buttons = mouse_buttons();
        if (mouse.y > POINTER_MAX_Y) mouse.y = POINTER_MAX_Y;
        if (mouse.x > POINTER_MAX_X) mouse.x = POINTER_MAX_X;
        blit_transparent(TILE_SHEET_BUFFER, static_cast<int16_t>(strip), STRIP_SHEET_Y, STRIP_WIDTH, STRIP_HEIGHT, DISPLAY_MEMORY, STRIP_X, STRIP_Y);
        strip = strip == STRIP_LAST ? 0 : strip + 1;
        if (++frames > TILE_FRAMES) {
            const TileId t = static_cast<TileId>(random_below(TILE_KIND_COUNT) + 1);
            tile = tile_sheet_position(t);
            frames = 0;
        }
        blit_transparent(TILE_SHEET_BUFFER, tile.x, tile.y, TILE_WIDTH, TILE_HEIGHT, DISPLAY_MEMORY, TITLE_TILE_X, TITLE_TILE_Y);
        blit_transparent(TILE_SHEET_BUFFER, POINTER_SHEET_X, POINTER_SHEET_Y, POINTER_WIDTH, POINTER_HEIGHT, DISPLAY_MEMORY, mouse.x, mouse.y);
        show_frame();
        clock_delay_ms(TITLE_FRAME_MS);
        if (mouse.buttons == 0) continue;
        if (in_zone(TITLE_EDITOR_ZONE, mouse.x, mouse.y)) return CHOICE_EDITOR;
        if (in_zone(TITLE_PLAY_ZONE, mouse.x, mouse.y)) return CHOICE_PLAY;
        if (in_zone(TITLE_QUIT_ZONE, mouse.x, mouse.y)) return CHOICE_QUIT;
    }
}

void play_from_title() {
    fade_out(FADE_PAUSE_MS);
    fill_buffer(0, DISPLAY_MEMORY);
    set_palette();  // the screen shows colour 0 with the whole palette back
    update_best_score();
    game.score = 0;
    game.level = 0;
    game.bonus_game = 0;
    enter_pass_code();
    play_effect(EFFECT_GAME_START, false);
    play_game();
}

}  // namespace

void start_up() {
    const bool blaster = dos_getenv("BLASTER") != nullptr;  // only its presence counts
    game.music_track = 0;
    voice.effects_on = 1;
    voice_init();
    music.music_on = 1;
    music_init();
    if (music.fm_present == 0) {
        music.music_on = 0;
        if (blaster) show_driver_notice();
    }
    seed_random();
    bind_display_memory();
    load_picture(TILE_SHEET_BUFFER, "ZARORI1.PIC");  // tiles, title strip, pointer and digits
    load_palette("ZARORI0.PAL");
    load_font("Z88.FNT");
    load_level_set("VIDUVI.LEV");
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    set_palette();
    mouse_reset();
    game.score = 0;
    game.best_score = 0;
}

void update_best_score() {
    if (game.score > game.best_score) game.best_score = game.score;
}

void title_menu() {
    for (;;) {
        title_set_up();
        switch (title_frames()) {
        case CHOICE_EDITOR: run_editor(); break;
        case CHOICE_PLAY: play_from_title(); break;
        case CHOICE_QUIT: shutdown();
        }
    }
}

void shutdown() {
    update_best_score();
    highscore_load();
    highscore_sort();
    highscore_screen();
    mouse_hide();
    load_picture(BACKGROUND_BUFFER, "ZARORI13.PIC");
    dissolve(BACKGROUND_BUFFER);
    wait_click();
    music_stop();
    if (music.fm_present == 1) music_release();
    if (voice.voice_buffer_allocated == 1) voice_free_buffer();
    if (voice.voice_driver_loaded == 1) voice_shutdown();
    set_video_mode(DISPLAY_MODE_TEXT);  // clears the text screen
    console_set_cursor(1, 1);
    console_write(FAREWELL_LINE);
    console_set_cursor(1, 5);
    program_exit(0);
}
