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
    load_picture(1, "ZARORI0.PIC");
    game.thumbnail_shown = 0;
    level_restart();
}

enum class LoopExit { SOLVED, NEW_GAME };
enum class ClickResult { REDRAW, WAIT_AGAIN, NEW_GAME };

// One click of the play loop: a button of the strip, a push, or nothing.
ClickResult handle_click(int16_t x, int16_t y) {
    // x 319 lies right of the quit button and counts as beside the strip.
    if (y >= 186 && x >= 89 && x <= 318) {
        if (x <= 131) {
            show_task();
            if (game.thumbnail_shown == 0) {
                make_thumbnail();
                game.thumbnail_shown = 1;
            }
        } else if (x <= 188) {
            if (confirm_box(CONFIRM_RESTART_LEVEL) == 1) level_restart();
        } else if (x <= 230) {
            sound_dialog();
        } else if (x <= 286) {
            if (confirm_box(CONFIRM_NEW_GAME) == 1) {
                update_best_score();
                highscore_load();
                highscore_screen();
                return ClickResult::NEW_GAME;
            }
        } else if (confirm_box(CONFIRM_QUIT) == 1) {
            shutdown();
        }
        return ClickResult::REDRAW;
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
