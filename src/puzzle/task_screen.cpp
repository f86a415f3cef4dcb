// The task screen, shown before a level, from the play screen's button and
// from the editor's recording and test screens.
#include "puzzle/task_screen.h"

#include <cstdio>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"

// Builds the goal picture from the current level record with the pointer hidden, saves it, then
// adds the move range and blocks until a click.
void show_task() {
    const LevelRecord& record = current_record();
    load_picture(SCRATCH_BUFFER, "ZARORI7.PIC");
    mouse_hide();
    begin_frame();
    copy_to_screen(SCRATCH_BUFFER);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            TileId t = record.goal_field[cell_index(c, r)];
            if (t != 0) {
                SheetPosition p = tile_sheet_position(t);
                // Same pitch as the play board: cell (1, 1) lands at (66, 24), cell (6, 6) at
                // (226, 154).
                blit_transparent(TILE_SHEET_BUFFER, p.x, p.y, TILE_WIDTH, TILE_HEIGHT, DISPLAY_MEMORY, static_cast<int16_t>(66 + 32 * (c - 1)),
                                 static_cast<int16_t>(24 + 26 * (r - 1)));
            }
        }
    }
    show_frame();
    // Must come before the text below, or the saved picture would contain it.
    copy_from_screen(SCRATCH_BUFFER);
    char line[64];
    // A move_limit of 20 gives "> 16 bis 20".
    std::snprintf(line, sizeof line, ".... zu schaffen in maximal > %d bis %d Zuegen !", record.move_limit - 4,
                  record.move_limit);
    if (game.task_typed == 0) {
        type_text(line, -1, 183, 15, -1);
    } else {
        draw_text(DISPLAY_MEMORY, line, -1, 183, 15, -1);
    }
    wait_click();
}
