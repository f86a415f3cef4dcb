// The play screen, the counters screen and the bonus screen, checked pixel
// by pixel against a sheet whose tiles and digits have known colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "support/start_up.h"

namespace {

constexpr uint8_t BACKGROUND = 7;
constexpr uint8_t DIGIT_COLOUR = 200;  // digit d: top row colour 200 + d

uint8_t tile_colour(int t) { return static_cast<uint8_t>(100 + t); }

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        uint8_t* sheet = buffer_pixels(2);
        // Tile t: solid colour 100 + t, its top-left pixel transparent.
        for (int t = 0; t <= 71; ++t) {
            SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
            for (int r = 0; r < TILE_HEIGHT; ++r)
                for (int c = 0; c < TILE_WIDTH; ++c) sheet[(p.y + r) * SCREEN_WIDTH + p.x + c] = tile_colour(t);
            sheet[p.y * SCREEN_WIDTH + p.x] = 0;
        }
        // Digit sprites: 16-row bands, so each sprite's top row names it.
        for (int y = 12; y < SCREEN_HEIGHT; ++y)
            for (int x = 303; x < 319; ++x)
                sheet[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(DIGIT_COLOUR + (y - 12) / 16);
        std::memset(buffer_pixels(1), BACKGROUND, SCREEN_SIZE);
        // Every glyph a solid 5 x 8 block, except T, which is empty.
        std::memset(font, 0x1F, sizeof font);
        std::memset(font + 'T' * 8, 0, 8);
    }

    // The page on display after the routine under test.
    static uint8_t px(int x, int y) { return vga_page(vga_shown_page())[y * SCREEN_WIDTH + x]; }

    struct Probe {
        int x, y;
        uint8_t colour;
    };

    static void check(const std::vector<Probe>& probes, const char* what) {
        for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
    }
};

TEST_F(DrawTest, DigitsAreRightAlignedAtX294FromTheSheet) {
    struct Case {
        int32_t value;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        // The sprite is opaque, 16 wide and 24 high: its last 8 rows come
        // from the next band of the sheet.
        {0,
         {{294, 95, DIGIT_COLOUR + 0},
          {309, 95, DIGIT_COLOUR + 0},
          {310, 95, BACKGROUND},
          {294, 110, DIGIT_COLOUR + 0},
          {294, 111, DIGIT_COLOUR + 1},
          {294, 118, DIGIT_COLOUR + 1},
          {294, 119, BACKGROUND},
          {278, 95, BACKGROUND},
          {293, 95, BACKGROUND}}},
        {7, {{294, 95, DIGIT_COLOUR + 7}, {278, 95, BACKGROUND}}},
        {305,
         {{262, 95, DIGIT_COLOUR + 3},
          {278, 95, DIGIT_COLOUR + 0},
          {294, 95, DIGIT_COLOUR + 5},
          {246, 95, BACKGROUND}}},
        // A ten-digit score starts at x 150.
        {2147483647,
         {{150, 95, DIGIT_COLOUR + 2},
          {166, 95, DIGIT_COLOUR + 1},
          {294, 95, DIGIT_COLOUR + 7},
          {149, 95, BACKGROUND}}},
        // A sign (never shown in play) has no sprite: only the digits appear.
        {-1, {{294, 95, DIGIT_COLOUR + 1}, {278, 95, BACKGROUND}}},
    };
    for (const Case& c : cases) {
        std::memset(vga_page(0), BACKGROUND, SCREEN_SIZE);
        vga_set_shown_page(0);
        vga_set_draw_page(0);
        draw_digits(c.value, 95);
        check(c.probes, std::to_string(c.value).c_str());
    }
}

TEST_F(DrawTest, PlayScreenShowsTilesHandCountersAndLevelFigures) {
    game.board[cell_index(1, 1)] = 5;
    game.board[cell_index(6, 6)] = 71;
    game.board[cell_index(3, 2)] = 40;
    game.board[cell_index(0, 3)] = 9;  // border cells are never drawn
    game.board[cell_index(7, 1)] = 9;
    game.current_tile = 12;
    game.score = 65;
    game.moves = 3;
    game.level = 12;
    game.level_set[12].move_limit = 7;
    draw_play_screen();
    check(
        {
            {10, 10, tile_colour(5)},  // cell (1, 1) at (9, 10)
            {9, 10, BACKGROUND},       // its transparent pixel
            {169 + 30, 140 + 23, tile_colour(71)},
            {73 + 1, 36, tile_colour(40)},
            {41 + 1, 10, BACKGROUND},     // empty cell
            {0, 62, BACKGROUND},          // border cell (0, 3) would sit left of x 9
            {229, 9, tile_colour(12)},    // held tile at (228, 9)
            {269, 9, BACKGROUND},         // no queue
            {294, 95, DIGIT_COLOUR + 5},  // score 65
            {278, 95, DIGIT_COLOUR + 6},
            {294, 146, DIGIT_COLOUR + 3},  // moves
            {278, 146, BACKGROUND},
            {300, 8, 0},  // level 12: pen at 312 - 12
            {310, 8, 0},
            {311, 8, BACKGROUND},
            {299, 8, BACKGROUND},
            {304, 130, 40},  // limit 7: pen at 310 - 6
            {308, 137, 40},
            {303, 130, BACKGROUND},
            {220, 50, BACKGROUND},  // no captions
        },
        "play screen");
}

TEST_F(DrawTest, FlagsLeaveOutScoreLevelFiguresOrAddCaptions) {
    struct Case {
        const char* name;
        uint8_t thumbnail, bonus, recording, testing;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"thumbnail", 1, 0, 0, 0, {{294, 95, BACKGROUND}, {294, 146, DIGIT_COLOUR + 4}, {306, 8, 0}}},
        {"bonus", 0, 1, 0, 0, {{294, 95, DIGIT_COLOUR + 9}, {306, 8, BACKGROUND}, {304, 130, BACKGROUND}}},
        {"recording", 0, 0, 1, 0, {{220, 50, 40}, {220, 60, 0}, {274, 60, 0}, {220, 70, 40}, {306, 8, 0}}},
        // "TESTE LEVEL": the T is an empty glyph here, the E after it is not.
        {"testing", 0, 0, 0, 1, {{220, 50, BACKGROUND}, {226, 50, 40}, {220, 60, 0}, {220, 70, 40}}},
    };
    for (const Case& c : cases) {
        game.score = 9;
        game.moves = 4;
        game.level = 0;
        game.level_set[0].move_limit = 7;
        game.thumbnail_shown = c.thumbnail;
        game.bonus_game = c.bonus;
        game.recording_start_field = c.recording;
        game.testing_level = c.testing;
        draw_play_screen();
        check(c.probes, c.name);
    }
}

TEST_F(DrawTest, QueuedTileAndCountAppearOnlyWithAQueue) {
    game.refill_queue[1] = 20;
    game.refill_queue[2] = 30;
    game.refill_queue_count = 2;
    draw_play_screen();
    check({{269, 9, tile_colour(30)}, {293, 35, 40}, {297, 42, 40}, {292, 35, BACKGROUND}}, "queue of 2");
    game.refill_queue_count = 0;
    draw_play_screen();
    check({{269, 9, BACKGROUND}, {293, 35, BACKGROUND}}, "empty queue");
}

TEST_F(DrawTest, CountersScreenDrawsOnlyScoreAndMoves) {
    game.board[cell_index(1, 1)] = 5;
    game.current_tile = 12;
    game.score = 1;
    game.moves = 20;
    game.thumbnail_shown = 1;  // the counters screen draws the score regardless
    game.level = 3;
    draw_counters();
    check({{10, 10, BACKGROUND},
           {229, 9, BACKGROUND},
           {294, 95, DIGIT_COLOUR + 1},
           {294, 146, DIGIT_COLOUR + 0},
           {278, 146, DIGIT_COLOUR + 2},
           {306, 8, BACKGROUND}},
          "counters");
}

TEST_F(DrawTest, BonusScreenDrawsBoardHandQueueAndRemovedCountOnly) {
    game.bonus_game = 1;
    game.board[cell_index(2, 2)] = 33;
    game.current_tile = 1;
    game.refill_queue[1] = 2;
    game.refill_queue_count = 1;
    game.score = 555;
    game.moves = 6;
    game.level = 4;
    game.level_set[4].move_limit = 9;
    draw_bonus_screen();
    check({{42, 36, tile_colour(33)},
           {229, 9, tile_colour(1)},
           {269, 9, tile_colour(2)},
           {294, 146, DIGIT_COLOUR + 6},
           {294, 95, BACKGROUND},
           {306, 8, BACKGROUND},
           {304, 130, BACKGROUND}},
          "bonus screen");
}

TEST_F(DrawTest, HostileTileValuesDrawNothingOffTheSheet) {
    // Tiles 200 and 255 lie below the sheet: their blits skip every pixel.
    game.board[cell_index(1, 1)] = 200;
    game.board[cell_index(2, 1)] = 255;
    game.current_tile = 255;
    game.level = 149;
    draw_play_screen();
    check({{10, 11, BACKGROUND}, {42, 11, BACKGROUND}, {229, 10, BACKGROUND}}, "hostile tiles");
}

}  // namespace
