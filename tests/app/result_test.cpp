// Rating and scoring a solved level, the result pieces, the pass-code
// reveal, the level solved sequence and the bonus tally.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/result.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "support/result_pieces.h"
#include "support/scratch_dir.h"
#include "support/signature_font.h"
#include "support/start_up.h"

namespace {

// After the press that ends the last wait, that click's press and release
// commands are still open: the screen read nothing after it.
constexpr int LAST_CLICK_PENDING = 2;

using namespace result_pieces;
constexpr uint8_t SCREEN_BEFORE = 77;

void paint(uint8_t* buffer, int left, int top, int right, int bottom, uint8_t colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) buffer[y * SCREEN_WIDTH + x] = colour;
}

class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        // An empty directory: every picture is missing, so the buffers keep
        // what the test puts in them.
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-result"));
        headless_set_dir(dir_.c_str());
        paint_result_pieces(buffer_pixels(4));
        std::memset(vga_page(0), SCREEN_BEFORE, SCREEN_SIZE);
        std::memset(vga_page(1), SCREEN_BEFORE, SCREEN_SIZE);
        signature_font::install();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static uint8_t drawn(int x, int y) { return vga_page(vga_draw_page())[y * SCREEN_WIDTH + x]; }

    std::filesystem::path dir_;
};

TEST_F(ResultTest, ScoreCountsSavedPushesAndTheLevelNumber) {
    struct Case {
        uint8_t level, limit;
        int16_t moves;
        uint8_t none;
        int32_t before, after;
    };
    const std::vector<Case> cases = {
        {0, 7, 3, 0, 0, 265},  // 5 x 50 x 1 + 15
        {0, 7, 7, 0, 0, 65},   // at the limit: 50 + 15
        {0, 7, 8, 0, 0, 15},   // one over: no remaining-moves points
        {0, 7, 22, 0, 0, 15},  // fifteen over: still the full level points
        {0, 7, 23, 1, 0, 5},   // sixteen over: the poor-result points
        {4, 10, 0, 0, 1000, 1000 + 2750 + 75},
        {4, 10, 30, 1, 1000, 1025},
        {149, 20, 12, 0, 0, 67500 + 2250},  // 9 x 50 x 150 passes 16 bits
        {149, 255, 0, 0, 0, 1920000 + 2250},
        {149, 20, 21, 0, 7, 7 + 2250},
        {0, 0, 0, 0, 0, 65},  // a limit of 0 solved at once
        // A push count that ran past 32767 is negative, so within the limit.
        {0, 7, -32768, 0, 0, (7 + 32768 + 1) * 50 + 15},
        // The score is 32 bits and wraps like them.
        {0, 7, 7, 0, 2147483647 - 10, -2147483648 + 54},
    };
    for (const Case& c : cases) {
        game.level = c.level;
        game.level_set[c.level].move_limit = c.limit;
        game.moves = c.moves;
        game.bonus_none = c.none;
        game.score = c.before;
        score_level();
        EXPECT_EQ(game.score, c.after) << "level " << int(c.level) << " limit " << int(c.limit) << " moves " << c.moves;
        EXPECT_EQ(game.moves, c.moves);
    }
}

TEST_F(ResultTest, ResultClassSetsFlagsAndShowsItsPiece) {
    struct Case {
        uint8_t limit;
        int16_t moves;
        uint8_t hard, none;
        uint8_t at_185_27, at_190_37, at_185_37;
    };
    const std::vector<Case> cases = {
        {7, 0, 0, 0, COL_C, COL_C, COL_C},
        {7, 7, 0, 0, COL_C, COL_C, COL_C},
        {7, 8, 1, 0, COL_B, COL_D, COL_B},
        {7, 22, 1, 0, COL_B, COL_D, COL_B},
        {7, 23, 0, 1, COL_B, COL_E, COL_E},
        {0, 1, 1, 0, COL_B, COL_D, COL_B},
        {250, 265, 1, 0, COL_B, COL_D, COL_B},  // the bound is not taken modulo 256
        {250, 266, 0, 1, COL_B, COL_E, COL_E},
        {7, -32768, 0, 0, COL_C, COL_C, COL_C},  // a wrapped push count is signed
    };
    for (const Case& c : cases) {
        std::memset(vga_page(0), SCREEN_BEFORE, SCREEN_SIZE);
        game.level = 2;
        game.level_set[2].move_limit = c.limit;
        game.moves = c.moves;
        game.bonus_hard = 1;  // left from an earlier level
        game.bonus_none = 1;
        show_result();
        std::string what = "limit " + std::to_string(c.limit) + " moves " + std::to_string(c.moves);
        EXPECT_EQ(game.bonus_hard, c.hard) << what;
        EXPECT_EQ(game.bonus_none, c.none) << what;
        EXPECT_EQ(drawn(40, 100), COL_A) << what;  // piece A alone
        EXPECT_EQ(drawn(175, 165), COL_A) << what;
        EXPECT_EQ(drawn(39, 100), SCREEN_BEFORE) << what;
        EXPECT_EQ(drawn(110, 23), COL_B) << what;  // B over A
        EXPECT_EQ(drawn(315, 83), COL_B) << what;
        EXPECT_EQ(drawn(185, 27), c.at_185_27) << what;
        EXPECT_EQ(drawn(190, 37), c.at_190_37) << what;
        EXPECT_EQ(drawn(185, 37), c.at_185_37) << what;
        EXPECT_EQ(drawn(20, 20), SCREEN_BEFORE) << what;
    }
}

TEST_F(ResultTest, TallyHeaderShowsPiecesFBAndCInThatOrder) {
    tally_header();
    EXPECT_EQ(drawn(30, 100), COL_F);
    EXPECT_EQ(drawn(180, 164), COL_F);
    EXPECT_EQ(drawn(150, 40), COL_B);  // B over F
    EXPECT_EQ(drawn(185, 27), COL_C);  // C over B
    EXPECT_EQ(drawn(294, 55), COL_C);
    EXPECT_EQ(drawn(190, 60), COL_B);
    EXPECT_EQ(drawn(29, 100), SCREEN_BEFORE);
}

TEST_F(ResultTest, RevealComposesTheCodeStripAndTypesTheLevelNumber) {
    uint8_t* strip = buffer_pixels(3);
    for (int s = 1; s <= 5; ++s) paint(strip, 64 * (s - 1), 0, 64 * s - 1, 63, static_cast<uint8_t>(10 + s));
    game.level = 3;
    const uint8_t code[CODE_LENGTH] = {3, 0, 5, 1, 2};
    std::memcpy(game.level_set[3].code, code, CODE_LENGTH);
    ASSERT_TRUE(headless_set_script("click 5 5\n"));
    mouse_reset();
    reveal_pass_code();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(drawn(0, 0), 13);
    EXPECT_EQ(drawn(63, 63), 13);
    EXPECT_EQ(drawn(64, 0), SCREEN_BEFORE);  // empty slot: transparent
    EXPECT_EQ(drawn(128, 0), 15);
    EXPECT_EQ(drawn(192, 40), 11);
    EXPECT_EQ(drawn(319, 63), 12);
    EXPECT_EQ(drawn(100, 64), SCREEN_BEFORE);  // row 140 of the picture is empty
    EXPECT_EQ(drawn(100, 65), SCREEN_BEFORE);
    // The strip was composed in buffer 3 itself.
    EXPECT_EQ(strip[76 * SCREEN_WIDTH + 0], 13);
    signature_font::expect_line(vga_page(vga_draw_page()), "Pass-Code LEVEL Nr. 3", -1, 54, 0, "pass-code line");
}

TEST_F(ResultTest, HostileCodeSymbolsStayInsideTheBuffer) {
    game.level = 0;
    const uint8_t code[CODE_LENGTH] = {255, 6, 200, 0, 9};
    std::memcpy(game.level_set[0].code, code, CODE_LENGTH);
    ASSERT_TRUE(headless_set_script("click 5 5\n"));
    mouse_reset();
    reveal_pass_code();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
}

TEST_F(ResultTest, FarOverTheLimitEndsInTheNoBonusNotice) {
    game.level = 0;
    game.last_level = 1;
    game.level_set[0].move_limit = 4;
    game.level_set[1].code[0] = 2;
    game.moves = 21;
    game.score = 100;
    game.task_shown = 1;
    game.thumbnail_shown = 1;
    // One click after the counters, one after the pass code.
    ASSERT_TRUE(headless_set_script("click 5 5\nclick 5 5\n"));
    mouse_reset();
    uint64_t start = headless_now_ms();
    EXPECT_TRUE(level_solved());
    EXPECT_GE(headless_now_ms() - start, 1800u);
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.score, 105);
    EXPECT_EQ(game.bonus_none, 1);
    EXPECT_EQ(game.task_shown, 0);
    EXPECT_EQ(game.thumbnail_shown, 0);
    signature_font::expect_line(vga_page(vga_draw_page()), "Kein BONUSGAME sorry", -1, 95, 36, "no-bonus notice");
    EXPECT_EQ(drawn(0, 0), 0);  // the rest of the screen cleared
    EXPECT_EQ(drawn(319, 199), 0);
}

TEST_F(ResultTest, BufferOneKeepsTheFinishedBoardWithItsPieces) {
    // The counters screen is buffer 1 as composed, with score and moves.
    game.level = 0;
    game.last_level = 1;
    game.level_set[0].move_limit = 4;
    game.moves = 21;
    ASSERT_TRUE(headless_set_script("click 5 5\nclick 5 5\n"));
    mouse_reset();
    level_solved();
    // Piece E (far over) stands in buffer 1 at (185, 37), piece A at (40, 40).
    EXPECT_EQ(buffer_pixels(1)[37 * SCREEN_WIDTH + 185], COL_E);
    EXPECT_EQ(buffer_pixels(1)[100 * SCREEN_WIDTH + 40], COL_A);
}

TEST_F(ResultTest, TallyCountsDownAndAddsSixPerStep) {
    struct Case {
        int16_t n;
        int32_t before;
    };
    for (const Case& c : std::vector<Case>{{1, 0}, {3, 50}, {12, 1000}}) {
        SetUp();
        // Digit sprites: sprite d has colour 200 + d in its top row.
        uint8_t* sheet = buffer_pixels(2);
        for (int y = 12; y < SCREEN_HEIGHT; ++y)
            for (int x = 303; x < 319; ++x) sheet[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(200 + (y - 12) / 16);
        game.moves = c.n;
        game.score = c.before;
        uint64_t start = headless_now_ms();
        bonus_tally();
        EXPECT_EQ(game.moves, -1) << c.n;
        EXPECT_EQ(game.score, c.before + 6 * (c.n + 1)) << c.n;
        // n + 1 frames of 60 ms, the closing 500 ms and the one-second wipe.
        EXPECT_GE(headless_now_ms() - start, 60u * (c.n + 1) + 500u + 1000u) << c.n;
        // The last frame shows 0 removed tiles and the score before the last 6.
        const uint8_t* shown = vga_page(vga_shown_page());
        EXPECT_EQ(shown[146 * SCREEN_WIDTH + 294], 200) << c.n;
        EXPECT_EQ(shown[146 * SCREEN_WIDTH + 278], buffer_pixels(1)[146 * SCREEN_WIDTH + 278]) << c.n;
        int32_t last = c.before + 6 * c.n;
        EXPECT_EQ(shown[95 * SCREEN_WIDTH + 294], 200 + last % 10) << c.n;
        // Buffer 1 holds the tally background with its pieces.
        EXPECT_EQ(buffer_pixels(1)[27 * SCREEN_WIDTH + 185], COL_C) << c.n;
        TearDown();
    }
}

}  // namespace
