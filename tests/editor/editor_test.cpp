// The editor's main screen: opening, drawing, the click zones, placing and
// choosing tiles, stepping through levels behind the leave check, the
// goal-to-start copy and leaving.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "input/mouse.h"
#include "puzzle/game_state.h"

namespace editor_test {
namespace {

TEST_F(EditorTest, OpensAfterTheLastCompleteLevel) {
    struct Case {
        const char* name;
        std::vector<int> complete;
        int level;
    };
    const std::vector<Case> cases = {
        {"no level complete: level 1, level 0 only by the button", {}, 1},
        {"level 0 complete", {0}, 1},
        {"the highest complete one counts", {4, 20, 7}, 21},
        {"after 148 comes 149", {148}, 149},
        {"149 complete: stays at 149", {3, 149}, 149},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i : c.complete) make_complete(i, 1);
        level(60).code[0] = 3;     // a code without a start field: not complete
        level(61).move_limit = 8;  // a start field without a code: not complete
        game.current_tile = 9;
        game.goal_changed = 1;
        game.moves = 33;
        game.board[cell_index(0, 0)] = 5;
        game.board[cell_index(3, 3)] = 5;
        game.refill_queue_count = 4;
        game.refill_queue[4] = 12;
        script(WARNING_OK + LEAVE);
        run_editor();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(game.level, c.level) << c.name;
        EXPECT_EQ(game.current_tile, 1) << c.name;
        EXPECT_EQ(game.goal_changed, 0) << c.name;
        EXPECT_EQ(game.moves, 0) << c.name;
        const Board empty{};
        EXPECT_EQ(std::memcmp(game.board, empty, sizeof empty), 0) << c.name << ": the board is emptied, border too";
        EXPECT_EQ(game.refill_queue_count, 0) << c.name;
        EXPECT_EQ(game.refill_queue[4], 0) << c.name;
    }
}

TEST_F(EditorTest, OpeningAndLeavingLoadTheirPictures) {
    make_complete(2, 1);
    script("shot warning\n" + WARNING_OK + LEAVE);
    run_editor();
    const std::vector<std::string> expected = {
        "open REZIRA4.PCC",      // the warning first
        "missing ZARORI4.PIC",   // the editor picture into buffer 3
        "missing ZARORI10.PIC",  // the recording and test picture into buffer 1
        "missing ZARORI0.PIC",   // leaving puts the play background back
    };
    EXPECT_EQ(file_events(), expected);
    EXPECT_EQ(game.last_level, 2) << "the last complete level is found again on leaving";

    const Bytes warning = shot("warning");
    ASSERT_FALSE(warning.empty());
    const std::vector<std::string> lines = {
        "ACHTUNG !",
        "Wird ein bestehender Level",
        "VERAENDERT",
        "muss alles NEU verschoben werden",
        "ORG zu PLAY anwaehlen",
        "und dann CREA !!!",
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box_line(warning.data(), i), lines[i]) << "line " << i;
}

TEST_F(EditorTest, TheWarningWaitsForItsOwnButton) {
    // A click beside the OK button is the box's, not a tile placement.
    script(click(200, 100) + WARNING_OK + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(level(1).goal_field[cell_index(6, 4)], 0);
}

// The editor screen read back: goal-field tiles, the tile to place, the
// level, the caption and the move range.
TEST_F(EditorTest, ScreenShowsGoalFieldTileLevelAndMoveRange) {
    struct Case {
        const char* name;
        uint8_t limit;
        int16_t tile;
        const char* original;  // "" when not drawn
        const char* play;
    };
    const std::vector<Case> cases = {
        {"no start field yet", 0, 7, "", ""},
        {"signed: fewer than four", 2, 7, "ORG. ZUEGE -2", "SPIELZUEGE 2"},
        {"four", 4, 71, "ORG. ZUEGE 0", "SPIELZUEGE 4"},
        {"the largest", 255, 0, "ORG. ZUEGE 251", "SPIELZUEGE 255"},
    };
    for (const Case& c : cases) {
        SetUp();
        game.level = 12;
        LevelRecord& r = level(12);
        r.move_limit = c.limit;
        r.goal_field[cell_index(1, 1)] = 1;
        r.goal_field[cell_index(6, 6)] = 71;
        r.goal_field[cell_index(4, 3)] = 30;
        r.goal_field[cell_index(0, 0)] = 50;   // border cell: never drawn
        r.goal_field[cell_index(2, 5)] = 200;  // below the sheet: draws nothing
        r.start_field[cell_index(5, 5)] = 44;  // the start field is not shown here
        game.board[cell_index(3, 3)] = 45;     // nor the board
        game.current_tile = c.tile;
        draw_editor_screen();
        const uint8_t* page = shown();
        auto at = [&](int x, int y) { return page[y * 320 + x]; };
        EXPECT_EQ(at(9, 10), tile_colour(1)) << c.name;
        EXPECT_EQ(at(9 + 30, 10 + 23), tile_colour(1)) << c.name;
        EXPECT_EQ(at(9 + 31, 10), EDITOR_BG) << c.name;
        EXPECT_EQ(at(9, 10 + 24), EDITOR_BG) << c.name;
        EXPECT_EQ(at(169, 140), tile_colour(71)) << c.name;
        EXPECT_EQ(at(105, 62), tile_colour(30)) << c.name;
        EXPECT_EQ(at(41 + 10, 114 + 10), EDITOR_BG) << c.name << ": tile 200";
        EXPECT_EQ(at(137 + 10, 114 + 10), EDITOR_BG) << c.name << ": the start field";
        EXPECT_EQ(at(73 + 10, 62 + 10), EDITOR_BG) << c.name << ": the board";
        EXPECT_EQ(at(0, 0), EDITOR_BG) << c.name;
        if (c.tile > 0) {
            EXPECT_EQ(at(210, 9), tile_colour(c.tile)) << c.name;
            EXPECT_EQ(at(240, 32), tile_colour(c.tile)) << c.name;
            EXPECT_EQ(at(241, 9), EDITOR_BG) << c.name;
        } else {
            EXPECT_EQ(at(220, 20), EDITOR_BG) << c.name << ": tile 0 draws nothing";
        }
        const ReadText level_word = read_marked_text(page, 70, 0, 200, 245);
        EXPECT_EQ(level_word.text, "LEVEL") << c.name;
        EXPECT_EQ(level_word.first_x, 205) << c.name;
        const ReadText number = read_marked_text(page, 70, 0, 246, 319);
        EXPECT_EQ(number.text, "12") << c.name;
        EXPECT_EQ(number.first_x, 270 - 12) << c.name << ": right-aligned to x 270";
        const ReadText caption = read_marked_text(page, 80, 40);
        EXPECT_EQ(caption.text, "ORIGINALFELD !") << c.name;
        EXPECT_EQ(caption.first_x, 205) << c.name;
        const ReadText original = read_marked_text(page, 120, 0);
        const ReadText play = read_marked_text(page, 130, 0);
        EXPECT_EQ(original.text, c.original) << c.name;
        EXPECT_EQ(play.text, c.play) << c.name;
        if (c.limit > 0) {
            EXPECT_EQ(original.first_x, 205) << c.name;
            EXPECT_EQ(play.first_x, 205) << c.name;
        }
        EXPECT_FALSE(headless_pointer_shown()) << c.name;
    }
}

// Every bound of the zone table, from each side.
TEST(EditorZones, BoundsOfEveryZone) {
    struct Case {
        int16_t x, y;
        EditorAction action;
    };
    const std::vector<Case> cases = {
        // Bottom bar, y from 168; x 96 and from 128 on belong to none.
        {0, 168, EDIT_RECORD},
        {31, 199, EDIT_RECORD},
        {0, 167, EDIT_NOTHING},
        {32, 168, EDIT_TEST},
        {63, 199, EDIT_TEST},
        {64, 168, EDIT_REDRAW},
        {95, 199, EDIT_REDRAW},
        {96, 180, EDIT_NOTHING},
        {97, 168, EDIT_LEAVE},
        {127, 199, EDIT_LEAVE},
        {128, 199, EDIT_NOTHING},
        {270, 180, EDIT_NOTHING},
        // Tile column, x 256 to 286.
        {256, 0, EDIT_PREVIOUS_TILE},
        {286, 15, EDIT_PREVIOUS_TILE},
        {255, 0, EDIT_NOTHING},
        {287, 15, EDIT_NOTHING},
        {256, 16, EDIT_NEXT_TILE},
        {286, 31, EDIT_NEXT_TILE},
        {256, 32, EDIT_PICK_TILE},
        {286, 47, EDIT_PICK_TILE},
        {256, 48, EDIT_NOTHING},
        {270, 120, EDIT_NOTHING},
        // Level column, x 288 on; the save button reaches into the bottom bar's rows.
        {288, 0, EDIT_PREVIOUS_LEVEL},
        {319, 31, EDIT_PREVIOUS_LEVEL},
        {288, 32, EDIT_NEXT_LEVEL},
        {319, 63, EDIT_NEXT_LEVEL},
        {288, 64, EDIT_SHOW_START_FIELD},
        {319, 95, EDIT_SHOW_START_FIELD},
        {288, 96, EDIT_GOAL_TO_START},
        {319, 127, EDIT_GOAL_TO_START},
        {288, 128, EDIT_PASS_CODE},
        {319, 159, EDIT_PASS_CODE},
        {288, 160, EDIT_SAVE},
        {300, 170, EDIT_SAVE},
        {319, 191, EDIT_SAVE},
        {288, 192, EDIT_NOTHING},
        {319, 199, EDIT_NOTHING},
        // Goal field, 9 to 199 by 10 to 162.
        {9, 10, EDIT_PLACE_TILE},
        {199, 162, EDIT_PLACE_TILE},
        {8, 10, EDIT_NOTHING},
        {9, 9, EDIT_NOTHING},
        {200, 162, EDIT_NOTHING},
        {199, 163, EDIT_NOTHING},
        {100, 165, EDIT_NOTHING},
        {230, 100, EDIT_NOTHING},
    };
    for (const Case& c : cases) EXPECT_EQ(editor_action_at(c.x, c.y), c.action) << c.x << "," << c.y;
}

TEST_F(EditorTest, ClicksPlaceTheTileInTheCellUnderThePointer) {
    struct Place {
        int x, y, col, row;
    };
    // The cells' edges and the gaps between them: the gap column belongs to
    // the cell right of it, the first gap row to the cell above, the second
    // to the cell below.
    const std::vector<Place> places = {
        {9, 10, 1, 1},  {39, 34, 1, 1},  {40, 35, 2, 2},  {199, 162, 6, 6},
        {9, 162, 1, 6}, {199, 10, 6, 1}, {104, 86, 4, 3}, {103, 87, 3, 4},
    };
    for (const Place& p : places) {
        SetUp();
        // Two tiles on, then placed; then back to the empty tile (it stops
        // at 0) and placed again on a neighbour that held a tile.
        const int nb_col = p.col < 6 ? p.col + 1 : p.col - 1;
        level(1).goal_field[cell_index(nb_col, p.row)] = 44;
        const int nb_x = 9 + 32 * (nb_col - 1) + 5;
        script(WARNING_OK + repeat(click(270, 20), 2) + click(p.x, p.y) + repeat(click(270, 5), 4) + click(nb_x, p.y) +
               LEAVE);
        run_editor();
        ASSERT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << p.x << "," << p.y;
        EXPECT_EQ(level(1).goal_field[cell_index(p.col, p.row)], 3) << p.x << "," << p.y;
        EXPECT_EQ(level(1).goal_field[cell_index(nb_col, p.row)], 0) << p.x << "," << p.y << ": emptied by tile 0";
        EXPECT_EQ(game.current_tile, 0);
        EXPECT_EQ(game.goal_changed, 1);
        int tiles = 0;
        for (int i = 0; i < BOARD_SIZE; ++i) tiles += level(1).goal_field[i] != 0;
        EXPECT_EQ(tiles, 1) << p.x << "," << p.y << ": one cell changed";
    }
}

TEST_F(EditorTest, TileButtonsStopAtZeroAndSeventyOne) {
    script(WARNING_OK + repeat(click(256, 16), 75) + "shot top\n" + click(286, 31) + repeat(click(286, 15), 70) +
           "shot one\n" + LEAVE);
    run_editor();
    EXPECT_EQ(game.current_tile, 1);
    const Bytes top = shot("top");
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[9 * 320 + 210], tile_colour(71)) << "72 clicks on from 1 end at 71";
    const Bytes one = shot("one");
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one[9 * 320 + 210], tile_colour(1));
    EXPECT_EQ(game.goal_changed, 0) << "choosing a tile changes no level";

    SetUp();
    script(WARNING_OK + repeat(click(270, 0), 3) + LEAVE);
    run_editor();
    EXPECT_EQ(game.current_tile, 0);
}

TEST_F(EditorTest, PickerShowsTheSheetAndTakesTheTileUnderThePointer) {
    struct Case {
        int x, y, tile;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},    {30, 24, 0},  {31, 0, 1},     {278, 0, 8},    {0, 25, 9},
        {62, 50, 20}, {0, 175, 63}, {100, 199, 66}, {278, 199, 71},
    };
    for (const Case& c : cases) {
        SetUp();
        game.current_tile = 5;
        // Clicks right of x 278 are ignored, the digit column included.
        script(click(279, 10) + click(310, 100) + click(c.x, c.y));
        pick_tile();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.x << "," << c.y;
        EXPECT_EQ(game.current_tile, c.tile) << c.x << "," << c.y;
    }
    // The sheet on display, its digit column hidden from x 303.
    const uint8_t* page = shown();
    const uint8_t* sheet = buffer(2);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 303; ++x) ASSERT_EQ(page[y * 320 + x], sheet[y * 320 + x]) << x << "," << y;
        for (int x = 303; x < 320; ++x) ASSERT_EQ(page[y * 320 + x], 0) << x << "," << y;
    }
}

TEST_F(EditorTest, PickerIsReachedFromItsButton) {
    script(WARNING_OK + click(260, 40) + click(100, 80) + LEAVE);
    run_editor();
    EXPECT_EQ(game.current_tile, 30);  // row 3, column 3 of the sheet
}

// The leave check's tests in their order, each shown by the box it opens.
TEST_F(EditorTest, LeaveCheckTellsWhatIsMissingFirst) {
    const char* START_FIELD = "Level wurde erstellt oder";
    const char* PASS_CODE = "EIN PASS-CODE FEHLT NOCH";
    struct Case {
        const char* name;
        bool goal_tile, start_tile;
        uint8_t first_symbol, later_symbol, limit, changed;
        const char* box;  // line 1 of the box, nullptr when it passes
    };
    const std::vector<Case> cases = {
        {"empty level passes whatever else", false, false, 0, 0, 0, 1, nullptr},
        {"empty fields with a code and limit pass", false, false, 2, 0, 9, 0, nullptr},
        {"changed goal field first", true, true, 0, 0, 0, 1, START_FIELD},
        {"changed goal field before a complete record", true, true, 2, 0, 9, 1, START_FIELD},
        {"no pass code", true, true, 0, 0, 9, 0, PASS_CODE},
        {"only symbol 0 counts", true, true, 0, 3, 9, 0, PASS_CODE},
        {"a start-field tile alone makes it not empty", false, true, 0, 0, 0, 0, PASS_CODE},
        {"no start field recorded", true, false, 2, 0, 0, 0, START_FIELD},
        {"complete", true, true, 2, 0, 9, 0, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        game.level = 40;
        LevelRecord& r = level(40);
        if (c.goal_tile) r.goal_field[cell_index(2, 2)] = 9;
        if (c.start_tile) r.start_field[cell_index(7, 7)] = 9;  // a border cell counts too
        r.code[0] = c.first_symbol;
        r.code[4] = c.later_symbol;
        r.move_limit = c.limit;
        game.goal_changed = c.changed;
        script("shot box\n" + WARNING_OK);
        const int unread = headless_script_remaining();
        const bool passed = leave_level_check();
        EXPECT_EQ(passed, c.box == nullptr) << c.name;
        if (c.box == nullptr) {
            EXPECT_EQ(trace_count("REZIRA4.PCC"), 0) << c.name;
            EXPECT_EQ(headless_script_remaining(), unread) << c.name << ": no click read";
        } else {
            EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
            const Bytes box = shot("box");
            ASSERT_FALSE(box.empty()) << c.name;
            EXPECT_EQ(box_line(box.data(), 0), "ACHTUNG !") << c.name;
            EXPECT_EQ(box_line(box.data(), 1), c.box) << c.name;
        }
        EXPECT_EQ(game.goal_changed, c.changed) << c.name << ": the check changes nothing";
    }
}

TEST_F(EditorTest, LevelButtonsStepBehindTheLeaveCheck) {
    const std::string PREVIOUS = click(300, 10), NEXT = click(300, 40);
    struct Case {
        const char* name;
        std::vector<int> complete;  // the editor opens after the last of them
        std::string clicks;
        int level;
    };
    const std::vector<Case> cases = {
        {"previous from an empty level", {4}, PREVIOUS, 4},
        {"next from an empty level", {4}, NEXT, 6},
        {"previous stops at 0", {}, PREVIOUS + PREVIOUS, 0},
        {"next stops at 149", {149}, NEXT, 149},
        {"a complete level is left both ways", {148}, PREVIOUS + NEXT + NEXT, 149},
        // Tile 0 on an empty cell marks the goal field changed, but the
        // level is still empty and may be left; the step clears the mark.
        {"an empty level marked changed", {4}, click(270, 5) + click(20, 20) + NEXT, 6},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i : c.complete) make_complete(i, static_cast<uint8_t>(1 + i % 5));
        script(WARNING_OK + c.clicks + LEAVE);
        run_editor();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(game.level, c.level) << c.name;
        EXPECT_EQ(game.goal_changed, 0) << c.name;
        EXPECT_EQ(trace_count("REZIRA4.PCC"), 1) << c.name << ": no box but the warning";
    }
}

TEST_F(EditorTest, FailedCheckKeepsTheLevelAndTheChangeMark) {
    make_complete(0, 1);  // opens at level 1
    // Place a tile: level 1 is changed, so neither step nor save gets past
    // the check, and each failure shows the missing start field.
    script(WARNING_OK + click(50, 50) + "shot place\n" + click(300, 40) + "shot box\n" + WARNING_OK + click(300, 10) +
           WARNING_OK + click(300, 170) + WARNING_OK + "shot after\n" + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.goal_changed, 1);
    EXPECT_EQ(trace_count("REZIRA4.PCC"), 4) << "the warning and three refusals";
    EXPECT_EQ(trace_count("REZIRA3.PCC"), 0) << "no save question";
    EXPECT_EQ(trace_count("write"), 0);
    const Bytes box = shot("box");
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box_line(box.data(), 5), "ein SPIELFELD erstellt werden!");
    EXPECT_EQ(shot("after"), shot("place")) << "after a refusal the editor screen is drawn again as it was";
}

TEST_F(EditorTest, GoalToStartCopiesAfterYesAndClearsTheLimit) {
    for (bool yes : {false, true}) {
        SetUp();
        LevelRecord& r = level(1);
        r.code[0] = 4;
        r.move_limit = 7;
        r.start_tile = 33;
        r.goal_field[cell_index(0, 3)] = 8;  // border cells are copied too
        r.goal_field[cell_index(5, 5)] = 21;
        r.start_field[cell_index(1, 1)] = 22;
        LevelRecord before = r;
        // Level 1 is complete, so the editor opens at 2; step back to it.
        script(WARNING_OK + click(300, 10) + click(300, 100) + "shot question\n" + (yes ? YES : NO) + click(300, 40) +
               (yes ? WARNING_OK : "") + LEAVE);
        run_editor();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << yes;
        const Bytes question = shot("question");
        ASSERT_FALSE(question.empty());
        EXPECT_EQ(box_line(question.data(), 0), "ORIGINALFELD");
        EXPECT_EQ(box_line(question.data(), 2), "SPIELFELD KOPIEREN ?");
        EXPECT_EQ(box_line(question.data(), 4), "DATEN WERDEN UEBERSCHRIEBEN !");
        if (yes) {
            EXPECT_EQ(std::memcmp(r.start_field, r.goal_field, BOARD_SIZE), 0);
            EXPECT_EQ(r.move_limit, 0);
            EXPECT_EQ(r.start_tile, 33);
            EXPECT_EQ(r.code[0], 4);
            EXPECT_EQ(game.level, 1) << "not complete any more: the next-level button refuses";
        } else {
            EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
            EXPECT_EQ(game.level, 2) << "still complete: the next-level button steps";
        }
    }
}

TEST_F(EditorTest, LeavingKeepsEveryChangeInMemory) {
    make_complete(0, 1);
    script(WARNING_OK + click(20, 20) + LEAVE);
    run_editor();
    EXPECT_EQ(level(1).goal_field[cell_index(1, 1)], 1) << "placed with tile 1, no question on leaving";
    EXPECT_EQ(trace_count("write"), 0);
    EXPECT_EQ(trace_count("REZIRA3.PCC"), 0);
    EXPECT_EQ(game.level, 1);
}

}  // namespace
}  // namespace editor_test
