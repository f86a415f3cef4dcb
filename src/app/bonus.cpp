// The easy and hard bonus games.
#include "app/bonus.h"

#include "app/result.h"
#include "app/sound_dialog.h"
#include "app/title.h"
#include "base/countdown.h"
#include "base/random.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/match.h"
#include "puzzle/play_zones.h"
#include "puzzle/push.h"
#include "ui/boxes.h"

namespace {

// Plays one timed bonus round. set_up shows a title, fills the board at random and starts the
// countdown; run_bonus_game then repeats draw, click and action until the end button is hit.
// bonus_button_at sorts each click into a strip button or a board push, and a push leads to a
// match test and, on the next pass, a refill. Board, push position and move count live in the
// shared game state, so set_up must run first and end_game last.
constexpr uint32_t TITLE_PAUSE_MS = 1800;
constexpr int EASY_TILE_DRAWS = 30;
// Both buttons at once, or the countdown's end, stand for the end button.
constexpr uint16_t END_MASK = 3;
constexpr int16_t END_BUTTON_X = 280;
constexpr int16_t END_BUTTON_Y = 187;

// The bonus screen's click zones: its part of the button strip; everything
// else goes to the push margins around the board (puzzle/play_zones.h).
enum BonusButton : uint8_t { BONUS_SOUND, BONUS_END, BONUS_QUIT, BONUS_BOARD };
struct BonusZone {
    BonusButton button;
    ClickZone zone;
};
constexpr BonusZone BONUS_ZONES[] = {
    {BONUS_SOUND, {BONUS_STRIP_LEFT, STRIP_TOP, STRIP_SOUND_ZONE.right, STRIP_BOTTOM}},
    {BONUS_END, STRIP_NEW_GAME_ZONE},
    {BONUS_QUIT, STRIP_QUIT_ZONE},
};

BonusButton bonus_button_at(int16_t x, int16_t y) {
    for (const BonusZone& z : BONUS_ZONES)
        if (in_zone(z.zone, x, y)) return z.button;
    return BONUS_BOARD;
}

void set_up(bool hard) {
    load_picture(BACKGROUND_BUFFER, hard ? "ZARORI11.PIC" : "ZARORI6.PIC");
    mouse_hide();
    fill_buffer(0, DISPLAY_MEMORY);
    type_text(hard ? "Verschaerftes BONUSGAME" : "Leichtes BONUSGAME", -1, 95, 36, -1);
    clock_delay_ms(TITLE_PAUSE_MS);

    reset_board();
    game.bonus_game = 1;

    if (!hard) {
        // One statement per draw: the order of the random draws is part of
        // the game (tile, then column, then row).
        for (int i = 0; i < EASY_TILE_DRAWS; ++i) {
            // A later draw may hit a cell already set and overwrite it, so the 30 draws set at
            // most 30 cells. The bound of TILE_KIND_COUNT + 1 lets 0 be drawn too, while the hard
            // game adds 1 to its draws.
            const int16_t t = random_below(TILE_KIND_COUNT + 1);
            const int16_t c = static_cast<int16_t>(random_below(6) + 1);
            const int16_t r = static_cast<int16_t>(random_below(6) + 1);
            game.board[cell_index(c, r)] = static_cast<TileId>(t);
        }
        game.current_tile = 0;
        countdown_start(EASY_BONUS_SECONDS);
    } else {
        for (int r = 2; r <= 5; ++r)
            for (int c = 2; c <= 5; ++c)
                game.board[cell_index(c, r)] = static_cast<TileId>(random_below(TILE_KIND_COUNT) + 1);
        game.current_tile = static_cast<int16_t>(random_below(TILE_KIND_COUNT) + 1);
        countdown_start(HARD_BONUS_SECONDS);
    }
}

void match_after_push() {
    const uint8_t side = game.push_side;
    if ((side == PUSH_RIGHT || side == PUSH_LEFT) && game.push_row >= 2 && game.push_row <= 5)
        match_line(LINE_ROW, game.push_row);
    else if ((side == PUSH_BOTTOM || side == PUSH_TOP) && game.push_col >= 2 && game.push_col <= 5)
        match_line(LINE_COLUMN, game.push_col);
}

void end_game() {
    mouse_hide();
    if (game.moves > 0) {
        bonus_tally();
        wait_click();
    }
    game.bonus_game = 0;
    game.refill_queue_count = 0;
}

}  // namespace

void run_bonus_game(bool hard) {
    set_up(hard);

    // REFILL refills and redraws, DRAW only redraws after a dialog, and WAIT does neither after a
    // click that hit nothing. Opening a dialog therefore never earns a refill.
    enum class Next { REFILL, DRAW, WAIT };
    Next next = Next::REFILL;
    for (;;) {
        if (next == Next::REFILL) refill_step();
        if (next != Next::WAIT) draw_bonus_screen();

        mouse_show();
        wait_click_timed();
        // Overwriting the position sends this case through the same zone lookup as a real click on
        // the end button.
        if (mouse.buttons == END_MASK) {
            mouse.x = END_BUTTON_X;
            mouse.y = END_BUTTON_Y;
        }
        const int16_t x = mouse.x;
        const int16_t y = mouse.y;

        const BonusButton button = bonus_button_at(x, y);
        if (button == BONUS_END) break;
        if (button == BONUS_SOUND) {
            sound_dialog();
            next = Next::DRAW;
            continue;
        }
        if (button == BONUS_QUIT) {
            if (confirm_box(CONFIRM_QUIT) == 1) shutdown();
            next = Next::DRAW;
            continue;
        }

        push_zone_from_click(x, y);
        if (game.push_side == PUSH_NONE) {
            next = Next::WAIT;
            continue;
        }
        if (hard)
            push_tile_discard();
        else
            push_tile();
        // Drawn before matching, so the pushed tile is seen in place before match_line can change
        // the board.
        draw_bonus_screen();
        match_after_push();
        next = Next::REFILL;
    }
    end_game();
}
