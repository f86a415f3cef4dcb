// Level pictures: tiles from the data set's sheet at their play-screen
// places over the play background, colour 0 of a tile transparent, the
// held tile beside the start field, one cell per complete level.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/png/png.h"
#include "level_render.h"
#include "levels_support.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "puzzle/level_set.h"

namespace {

// Builds a tiny data set whose pixels give away their origin, renders level pictures from it and
// reads the PNGs back to check single pixels. The fixture writes sheet, palette and background
// into a scratch directory and loads them into shared assets before each test. The tests then
// render from records made in memory, and expect_cell compares board cells with the tiles those
// records hold. Tile colours run from 101 to 171, so none can be mistaken for this background
// value or for the transparent 0.
constexpr uint8_t BACKGROUND = 20;

class LevelRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-levels-render"));
        // Tile t: a block of colour 100 + t whose top-left pixel is 0.
        std::vector<uint8_t> sheet(64000, 0);
        // The sheet is 320 pixels wide. Leaving out only x + y == 0 keeps one transparent pixel
        // per tile, so a renderer that copies colour 0 shows up at each cell's corner.
        for (int t = 1; t <= 71; ++t) {
            const SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
            for (int y = 0; y < TILE_HEIGHT; ++y)
                for (int x = 0; x < TILE_WIDTH; ++x)
                    if (x + y > 0) sheet[(p.y + y) * 320 + p.x + x] = static_cast<uint8_t>(100 + t);
        }
        write_bytes(dir_ / "ZARORI1.PIC", sheet);
        std::vector<uint8_t> palette(768);
        // Entry n becomes the grey n % 64, which keeps all components within 6 bits: bytes 189 to
        // 191 hold 63.
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3 % 64);
        write_bytes(dir_ / "ZARORI0.PAL", palette);
        write_bytes(dir_ / "ZARORI0.PIC", std::vector<uint8_t>(64000, BACKGROUND));
        ASSERT_TRUE(load_render_assets(dir_.string(), &assets_, &error_)) << error_;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    struct Png {
        int w = 0, h = 0;
        std::vector<uint8_t> px, pal;
        uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    };
    // A failed read is only recorded, since a fatal assertion cannot be used in a function
    // returning a value. Callers therefore assert the picture's size before they read pixels.
    Png load(const std::string& name) const {
        Png p;
        EXPECT_TRUE(png_read_indexed((dir_ / name).string().c_str(), &p.w, &p.h, &p.px, &p.pal));
        return p;
    }

    // The pixel one in from the top left of a board cell, and the cell's
    // own top-left pixel (transparent in every tile).
    static void expect_cell(const Png& png, int panel_x, int panel_y, int col, int row, TileId t) {
        // Cells are 32 by 26 pixels apart, counted from 1: column 4, row 4 starts 105 right of and
        // 88 below the panel's corner.
        const int x = panel_x + 9 + 32 * (col - 1), y = panel_y + 10 + 26 * (row - 1);
        EXPECT_EQ(png.at(x + 1, y + 1), t == 0 ? BACKGROUND : 100 + t) << "cell " << col << " " << row;
        EXPECT_EQ(png.at(x, y), BACKGROUND) << "cell " << col << " " << row;
        // A pixel near the far corner shows that the tile is drawn at full size, not just begun at
        // the right place.
        EXPECT_EQ(png.at(x + 30, y + 23), t == 0 ? BACKGROUND : 100 + t);
    }

    std::filesystem::path dir_;
    RenderAssets assets_;
    std::string error_;
};

TEST_F(LevelRender, GoalAndStartFieldSideBySide) {
    Board goal;
    levels_test::distinct_goal(goal);
    // An empty cell on the board covers the case where the background must show through.
    goal[cell_index(4, 4)] = 0;
    LevelSetImage set{};
    set.records[9] = levels_test::recorded_level(goal, 71, {{PUSH_LEFT, 2}, {PUSH_TOP, 6}});
    const LevelRecord& r = set.records[9];
    ASSERT_TRUE(render_level(set, 9, assets_, (dir_ / "level.png").string(), &error_)) << error_;
    const Png png = load("level.png");
    ASSERT_EQ(png.w, LEVEL_PICTURE_W);
    ASSERT_EQ(png.h, LEVEL_PICTURE_H);
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) {
            expect_cell(png, GOAL_PANEL_X, PANEL_Y, col, row, r.goal_field[cell_index(col, row)]);
            expect_cell(png, START_PANEL_X, PANEL_Y, col, row, r.start_field[cell_index(col, row)]);
        }
    // The sixth column starts at 169, so 228 lies to the right of the board; the extra 1 steps
    // past the transparent corner.
    EXPECT_EQ(png.at(START_PANEL_X + 228 + 1, PANEL_Y + 9 + 1), 100 + r.start_tile) << "the held tile";
    // The palette goes out at 8 bits: 6-bit 63 is 255.
    EXPECT_EQ(png.pal[63 * 3], 255);
}

TEST_F(LevelRender, ContactSheetHasOneCellPerCompleteLevel) {
    LevelSetImage set{};
    Board goal;
    levels_test::distinct_goal(goal);
    const int complete[] = {0, 3, 4, 7, 140};
    for (int level : complete) {
        set.records[level] = levels_test::recorded_level(goal, 50, {{PUSH_RIGHT, 1}});
        // The first goal tile identifies the level: levels 0, 3, 4, 7 and 140 get tiles 1, 4, 5, 8
        // and 70.
        set.records[level].goal_field[cell_index(1, 1)] = static_cast<TileId>(level % 71 + 1);
    }
    // Placed between levels 4 and 7, so drawing it would push level 7 out of the fourth cell and
    // fail the loop below.
    set.records[5] = set.records[0];
    set.records[5].move_limit = 0;  // incomplete: not on the sheet
    ASSERT_TRUE(render_contact_sheet(set, assets_, (dir_ / "sheet.png").string(), &error_)) << error_;
    const Png png = load("sheet.png");
    ASSERT_EQ(png.w, CONTACT_SHEET_COLUMNS * LEVEL_PICTURE_W);
    ASSERT_EQ(png.h, 2 * LEVEL_PICTURE_H);
    for (int i = 0; i < 5; ++i) {
        const int x0 = i % CONTACT_SHEET_COLUMNS * LEVEL_PICTURE_W, y0 = i / CONTACT_SHEET_COLUMNS * LEVEL_PICTURE_H;
        expect_cell(png, x0 + GOAL_PANEL_X, y0 + PANEL_Y, 1, 1, static_cast<TileId>(complete[i] % 71 + 1));
    }

    LevelSetImage none{};
    EXPECT_FALSE(render_contact_sheet(none, assets_, (dir_ / "none.png").string(), &error_));
    EXPECT_EQ(error_, "the set has no complete level");
}

TEST_F(LevelRender, MissingOrShortDataFilesAreClearErrors) {
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;  // empty: removed
        const char* expected;
    };
    const Case cases[] = {{"ZARORI1.PIC", {}, "cannot open"},
                          {"ZARORI0.PAL", std::vector<uint8_t>(100, 1), "ZARORI0.PAL has 100 bytes, not 768"},
                          {"ZARORI0.PIC", std::vector<uint8_t>(10, 1), "ZARORI0.PIC has 10 bytes, not 64000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Writes all three files afresh, so the damage done by the previous case does not reach
        // this one.
        SetUp();
        if (c.bytes.empty())
            std::filesystem::remove(dir_ / c.file);
        else
            write_bytes(dir_ / c.file, c.bytes);
        RenderAssets a;
        std::string error;
        EXPECT_FALSE(load_render_assets(dir_.string(), &a, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The optional pictures may be missing altogether.
    SetUp();
    std::filesystem::remove(dir_ / "ZARORI0.PIC");
    // A fresh object, because assets_ already holds the background that SetUp loaded.
    RenderAssets a;
    EXPECT_TRUE(load_render_assets(dir_.string(), &a, &error_)) << error_;
    EXPECT_TRUE(a.background.empty());
}

}  // namespace
