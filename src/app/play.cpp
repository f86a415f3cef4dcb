// Level play: level start, restart, the play loop with its button strip,
// and the half-size copy of the task screen in the play picture.
#include "app/play.h"

#include "app/highscore.h"
#include "app/result.h"
#include "app/sound_dialog.h"
#include "app/title.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/play_zones.h"
#include "puzzle/push.h"
#include "puzzle/task_screen.h"
#include "sound/music.h"
#include "ui/boxes.h"

namespace {

const char* const MUSIC_FILES[4] = {"ZELO4.MSD", "ZELO2.MSD", "ZELO3.MSD", "ZELO1.MSD"};

void level_restart() {
    game.task_typed = 0;
    load_start_field(game.level);
    if (game.task_shown == 0) {
        show_task();
        game.task_typed = 1;
        game.task_shown = 1;
    }
}

void level_start() {
    music_stop();
    if (music.music_on == 1) {
        uint8_t failed = music_load(MUSIC_FILES[game.music_track & 3]);
        // The piece advances even when its file did not load.
        game.music_track = static_cast<uint8_t>(game.music_track >= 3 ? 0 : game.music_track + 1);
        if (failed == 0) {
            music_start();
            music.music_running = 1;
        }
    }
    load_picture(BACKGROUND_BUFFER, "ZARORI0.PIC");
    game.thumbnail_shown = 0;
    level_restart();
}

// The play screen's click zones: the button strip; everything else goes to
// the push margins around the board (puzzle/play_zones.h).
enum PlayButton : uint8_t { PLAY_TASK, PLAY_RESTART, PLAY_SOUND, PLAY_NEW_GAME, PLAY_QUIT, PLAY_BOARD };
struct PlayZone {
    PlayButton button;
    ClickZone zone;
};
constexpr PlayZone PLAY_ZONES[] = {
    {PLAY_TASK, STRIP_TASK_ZONE},         {PLAY_RESTART, STRIP_RESTART_ZONE}, {PLAY_SOUND, STRIP_SOUND_ZONE},
    {PLAY_NEW_GAME, STRIP_NEW_GAME_ZONE}, {PLAY_QUIT, STRIP_QUIT_ZONE},
};

PlayButton play_button_at(int16_t x, int16_t y) {
    for (const PlayZone& z : PLAY_ZONES)
        if (in_zone(z.zone, x, y)) return z.button;
    return PLAY_BOARD;
}

enum class LoopExit { SOLVED, NEW_GAME };
enum class ClickResult { REDRAW, WAIT_AGAIN, NEW_GAME };

// One click of the play loop: a button of the strip, a push, or nothing.
ClickResult handle_click(int16_t x, int16_t y) {
    switch (play_button_at(x, y)) {
    case PLAY_TASK:
        show_task();
        if (game.thumbnail_shown == 0) {
            make_thumbnail();
            game.thumbnail_shown = 1;
        }
        return ClickResult::REDRAW;
    case PLAY_RESTART:
        if (confirm_box(CONFIRM_RESTART_LEVEL) == 1) level_restart();
        return ClickResult::REDRAW;
    case PLAY_SOUND: sound_dialog(); return ClickResult::REDRAW;
    case PLAY_NEW_GAME:
        if (confirm_box(CONFIRM_NEW_GAME) == 1) {
            update_best_score();
            highscore_load();
            highscore_screen();
            return ClickResult::NEW_GAME;
        }
        return ClickResult::REDRAW;
    case PLAY_QUIT:
        if (confirm_box(CONFIRM_QUIT) == 1) shutdown();
        return ClickResult::REDRAW;
    case PLAY_BOARD: break;
    }
    push_zone_from_click(x, y);
    if (game.push_side == PUSH_NONE) return ClickResult::WAIT_AGAIN;
    game.moves = static_cast<int16_t>(game.moves + 1);
    push_tile();
    return ClickResult::REDRAW;
}

// The play loop of one level, until it is solved or a new game is chosen.
LoopExit play_level() {
    for (;;) {
        draw_play_screen();
        if (board_matches_goal(game.level)) return LoopExit::SOLVED;
        ClickResult result;
        do {
            mouse_show();
            wait_click();
            result = handle_click(mouse.x, mouse.y);
        } while (result == ClickResult::WAIT_AGAIN);
        if (result == ClickResult::NEW_GAME) return LoopExit::NEW_GAME;
    }
}

}  // namespace

void play_game() {
    for (;;) {
        level_start();
        if (play_level() == LoopExit::NEW_GAME) return;
        if (!level_solved()) return;
    }
}

void make_thumbnail() {
    uint8_t* play = buffer_pixels(1);
    const uint8_t* task = buffer_pixels(4);
    for (int k = 0; k <= 79; ++k) {
        for (int j = 0; j <= 98; ++j) {
            play[(41 + k) * SCREEN_WIDTH + 213 + j] = task[(24 + 2 * k) * SCREEN_WIDTH + 66 + 2 * j];
        }
    }
}
