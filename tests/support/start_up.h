// The one reset every game fixture starts from: a fresh headless machine and
// every global of the game as a fresh run of the program has it, before
// start_up() runs.
#pragma once
#include <algorithm>
#include <iterator>

#include "app/highscore.h"
#include "base/countdown.h"
#include "base/random.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "sound/music.h"
#include "sound/voice.h"

// Every global of the game as a fresh run has it; the machine is left alone.
inline void reset_game_globals() {
    game = GameState{};
    countdown = 0;
    countdown_min = 0;
    countdown_sec = 0;
    seed_random_with(1);  // the source's state before any seed
    mouse = MouseState{};
    music = MUSIC_AT_START_UP;
    voice = VoiceState{};
    highscores = HighScoreTable{};
    qualify_score = 0;
    shown_score = 0;
    for (ScreenBuffer& b : screen_buffers) std::fill(std::begin(b.pixels), std::end(b.pixels), 0);
    std::fill(std::begin(palette), std::end(palette), 0);
    std::fill(std::begin(fade_palette), std::end(fade_palette), 0);
    std::fill(std::begin(font), std::end(font), 0);
    display_page = 0;
    last_box_image = {};
}

// A fresh headless machine, then reset_game_globals.
inline void reset_to_start_up() {
    headless_reset();
    reset_game_globals();
}
