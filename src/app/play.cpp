// Level play: level start, restart, the play loop with its button strip,
// the task screen and its half-size copy in the play picture.
#include "app/play.h"

#include <cstdio>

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
#include "sound/music.h"
#include "ui/boxes.h"

namespace {

const char* const MUSIC_FILES[4] = {"ZELO4.MSD", "ZELO2.MSD", "ZELO3.MSD", "ZELO1.MSD"};

const LevelRecord& current_record() {
    static const LevelRecord none{};
    return game.level < LEVEL_COUNT ? game.level_set[game.level] : none;
}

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

void show_task() {
    const LevelRecord& record = current_record();
    load_picture(4, "ZARORI7.PIC");
    mouse_hide();
    begin_frame();
    copy_to_screen(4);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            TileId t = record.goal_field[cell_index(c, r)];
            if (t != 0) {
                SheetPosition p = tile_sheet_position(t);
                blit_transparent(2, p.x, p.y, TILE_WIDTH, TILE_HEIGHT, 0, static_cast<int16_t>(66 + 32 * (c - 1)),
                                 static_cast<int16_t>(24 + 26 * (r - 1)));
            }
        }
    }
    show_frame();
    copy_from_screen(4);
    char line[64];
    std::snprintf(line, sizeof line, ".... zu schaffen in maximal > %d bis %d Zuegen !", record.move_limit - 4,
                  record.move_limit);
    if (game.task_typed == 0) {
        type_text(line, -1, 183, 15, -1);
    } else {
        draw_text(0, line, -1, 183, 15, -1);
    }
    wait_click();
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
