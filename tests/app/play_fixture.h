// The level-play tests' fixture: a fresh start-up state, a tile sheet of
// solid colours, a signature font, and whole games run under a script.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/highscore.h"
#include "app/pass_code.h"
#include "app/play.h"
#include "app/result.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/push.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/signature_font.h"
#include "support/start_up.h"
#include "support/trace_count.h"

constexpr int LAST_CLICK_PENDING = 2;  // see pass_code_test.cpp
// Lies outside the tile colours 101 to 171, so a goal tile drawn on the task picture stands out
// from its background.
constexpr uint8_t TASK_BACKGROUND = 3;

// Gives each sheet tile its own colour, so one pixel tells which tile was drawn: tile 1 is 101,
// tile 71 is 171. Above 155 the sum wraps past 255.
inline uint8_t tile_colour(int t) { return static_cast<uint8_t>(100 + t); }

class PlayTest : public ::testing::Test {
protected:
    // The random-file test also calls this directly at the start of each round, so every step has
    // to bear repeating within one test.
    void SetUp() override {
        reset_to_start_up();
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-play"));
        headless_set_dir(dir_.c_str());  // no picture files: buffers keep what is set here
        uint8_t* sheet = buffer_pixels(2);
        // Tile 0 gets no colour here; the sheet is filled for tiles 1 to 71 only.
        for (int t = 1; t <= 71; ++t) {
            SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
            for (int r = 0; r < TILE_HEIGHT; ++r)
                for (int c = 0; c < TILE_WIDTH; ++c) sheet[(p.y + r) * SCREEN_WIDTH + p.x + c] = tile_colour(t);
        }
        std::memset(buffer_pixels(4), TASK_BACKGROUND, SCREEN_SIZE);
        signature_font::install();
        mouse_reset();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The script has to end with the click that ends the game's last wait, since exactly that
    // click's press and release may remain unread. A failed ASSERT leaves only this helper, before
    // the game starts; the calling test goes on.
    void run(const std::string& script) {
        ASSERT_TRUE(headless_set_script(script.c_str()))
            << headless_script_error_line() << ": " << headless_script_error();
        play_game();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    }

    std::filesystem::path dir_;
};
