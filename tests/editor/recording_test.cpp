// Recording a start field by pushes from the goal field, testing a level,
// and the start-field view, driven by scripted clicks.
#include "editor/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"

namespace editor_test {
namespace {

// SetUp, the fixture's helpers and every test here work on this level. The screen tests read it
// back as the text "3".
constexpr int LEVEL = 3;

// Pushes as a player clicks them, beside the board.
std::string from_left(int row) { return click(4, 10 + 26 * (row - 1) + 5); }
// The 205 lies just past the board's right edge: six columns of 32 from x 9 end at 201. Row 3
// gives y 10 + 52 + 5 = 67, five pixels into the row.
std::string from_right(int row) { return click(205, 10 + 26 * (row - 1) + 5); }
std::string from_top(int col) { return click(9 + 32 * (col - 1) + 5, 4); }
const std::string STORE = click(250, 190);  // also the test's return
const std::string RESTART = click(150, 190);
const std::string TASK = click(100, 190);
const std::string ANY = click(1, 1);

// A full goal field: cell (c, r) holds 6 (r - 1) + c; one border cell too.
void make_goal(LevelRecord& r) {
    // Every inner cell gets its own number, so a tile that moves to the wrong place shows up in a
    // comparison. Row 3 holds 13 to 18.
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col)
            r.goal_field[cell_index(col, row)] = static_cast<TileId>(6 * (row - 1) + col);
    // The border cell is in neither a pushed row nor a pushed column. It makes the whole-board
    // comparisons notice whether the border is carried over as well.
    r.goal_field[cell_index(0, 2)] = 50;
}

// The goal field after one push from the left into row 3 with an empty
// hand: 0 comes in at column 1, 18 falls out at column 6.
void goal_pushed_left_row3(const LevelRecord& r, Board& b) {
    // Board is taken by reference, so sizeof covers the whole array, border included. With a plain
    // pointer parameter it would be the size of the pointer.
    std::memcpy(b, r.goal_field, sizeof b);
    // Row 3 changes from 13 14 15 16 17 18 to 0 13 14 15 16 17. The sources are read from the goal
    // field, not from the cells just written.
    for (int col = 6; col >= 2; --col) b[cell_index(col, 3)] = r.goal_field[cell_index(col - 1, 3)];
    b[cell_index(1, 3)] = 0;
}

class RecordingTest : public EditorTest {
protected:
    void SetUp() override {
        // The base set-up comes first, and the level and its goal are put on top. The table tests
        // call SetUp again for each case, so whatever a case needs beyond this must be set after
        // that call.
        EditorTest::SetUp();
        game.level = LEVEL;
        make_goal(level(LEVEL));
    }

    // Level LEVEL as a recording of one push from the left into row 3 left it.
    void make_one_push_level() {
        // This state is one move from solved: pushing the held 18 into row 3 from the right moves
        // 13 to 17 back and drops the 0. The limit 5 is one push plus four.
        LevelRecord& r = level(LEVEL);
        goal_pushed_left_row3(r, r.start_field);
        r.start_tile = 18;
        r.move_limit = 5;
        r.code[0] = 2;
    }
};

TEST_F(RecordingTest, StoreTakesBoardHandAndPushesPlusFour) {
    enum Start { GOAL, ONE_PUSH };
    struct Case {
        const char* name;
        std::string clicks;  // STORE is added
        Start start;
        // The limit is a byte and the push count is not, so long recordings wrap in the limit
        // alone: 252 + 4 = 256 is stored as 0, and 253 + 4 = 257 as 1, while moves still reads 252
        // or 253.
        uint8_t start_tile, limit;
        int16_t moves;
        uint8_t changed;  // goal_changed afterwards, from 1
        int task_screens;
    };
    // Six cells and the hand form a ring of seven tiles, so seven pushes into one row restore
    // both. 252 is 36 times 7, which is why that case expects the plain goal field and an empty
    // hand again.
    const std::vector<Case> cases = {
        {"no push: the goal field, limit 4", "", GOAL, 0, 4, 0, 1, 0},
        {"the first push puts the empty hand in", from_left(3), ONE_PUSH, 18, 5, 1, 0, 0},
        {"seven pushes into one row come round again", repeat(from_left(3), 7), GOAL, 0, 11, 7, 0, 0},
        {"252 pushes store the limit 0", repeat(from_left(1), 252), GOAL, 0, 0, 252, 0, 0},
        {"253 pushes store 1", repeat(from_left(1), 252) + from_left(3), ONE_PUSH, 18, 1, 253, 0, 0},
        {"start over discards the pushes", from_top(2) + from_left(5) + RESTART + from_left(3), ONE_PUSH, 18, 5, 1, 0,
         0},
        {"the strip's gaps are no buttons and no pushes",
         from_left(3) + click(189, 190) + click(88, 190) + click(0, 199), ONE_PUSH, 18, 5, 1, 0, 0},
        {"the task and back", TASK + ANY + from_left(3), ONE_PUSH, 18, 5, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        LevelRecord& r = level(LEVEL);
        // These leftovers differ from every expected result, so a case passes only if recording
        // overwrites them. The 12 in the hand must not enter the board either: the first push has
        // to bring in 0.
        r.start_tile = 66;
        r.move_limit = 9;
        r.start_field[cell_index(4, 4)] = 61;
        game.goal_changed = 1;
        game.current_tile = 12;
        script(c.clicks + STORE);
        record_start_field();
        // Checks where recording stopped: at the STORE click, without ending early and leaving
        // more of the script unread.
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        Board expected;
        // The expected board is built from the goal field, which also covers the 61 planted in the
        // start field: cell (4, 4) must be back to 22.
        if (c.start == GOAL) {
            std::memcpy(expected, r.goal_field, sizeof expected);
        } else {
            goal_pushed_left_row3(r, expected);
        }
        EXPECT_EQ(std::memcmp(r.start_field, expected, BOARD_SIZE), 0) << c.name;
        EXPECT_EQ(r.start_tile, c.start_tile) << c.name;
        EXPECT_EQ(r.move_limit, c.limit) << c.name;
        EXPECT_EQ(game.moves, c.moves) << c.name;
        EXPECT_EQ(game.goal_changed, c.changed) << c.name << ": cleared by every push";
        EXPECT_EQ(game.recording_start_field, 0) << c.name;
        EXPECT_EQ(game.current_tile, c.start_tile) << c.name << ": the hand is left to the caller";
        // The picture's trace entries count how often the task screen was loaded, once in the case
        // that clicks TASK and not at all in the others.
        EXPECT_EQ(trace_count("ZARORI7.PIC"), c.task_screens) << c.name;
    }
}

TEST_F(RecordingTest, RecordingScreenShowsBoardHandCaptionsButNoScore) {
    // A score other than zero, so that the background found at the score's place means it was left
    // out.
    game.score = 1234;
    level(LEVEL).move_limit = 9;  // the task shows the stored limit, not the pushes
    // Each shot is taken between the clicks around it: "screen" after the push has been handled,
    // "task" while the task screen waits for ANY.
    script(from_left(3) + "shot screen\n" + TASK + "shot task\n" + ANY + STORE);
    record_start_field();
    const Bytes screen = shot("screen");
    ASSERT_FALSE(screen.empty());
    auto at = [&](int x, int y) { return screen[y * 320 + x]; };
    // Cell (3, 3) starts at x 9 + 64 and y 10 + 52. It held 15 in the goal field and takes 14 from
    // its left neighbour.
    EXPECT_EQ(at(9 + 32 * 2, 10 + 26 * 2), tile_colour(14)) << "row 3 moved on by one";
    EXPECT_EQ(at(9, 10 + 26 * 2), PLAY_BG) << "the empty hand went in";
    EXPECT_EQ(at(9, 10), tile_colour(1));
    EXPECT_EQ(at(228, 9), tile_colour(18)) << "the tile that fell out is held";
    EXPECT_EQ(at(294, 146), DIGIT + 1) << "one push";
    EXPECT_EQ(at(294, 95), PLAY_BG) << "no score";
    const ReadText creat = read_marked_text(screen.data(), 50, 40, 215, 300);
    EXPECT_EQ(creat.text, "CREAT LEVEL");
    EXPECT_EQ(creat.first_x, 220);
    EXPECT_EQ(read_marked_text(screen.data(), 60, 0, 215, 260).text, "LEVEL");
    EXPECT_EQ(read_marked_text(screen.data(), 60, 0, 261, 300).text, "3");
    EXPECT_EQ(read_marked_text(screen.data(), 70, 40, 215, 300).text, "SPIELFELD !");

    const Bytes task = shot("task");
    ASSERT_FALSE(task.empty());
    EXPECT_EQ(read_marked_text(task.data(), 183, 15).text, ".... zu schaffen in maximal > 5 bis 9 Zuegen !");
}

TEST_F(RecordingTest, TestReturnsAtOnceWhenTheStartFieldIsTheGoal) {
    LevelRecord& r = level(LEVEL);
    std::memcpy(r.start_field, r.goal_field, BOARD_SIZE);
    r.start_tile = 40;
    // The hand differs from the start tile, so finding 40 afterwards shows that the test loads the
    // hand from the record even when it returns at once.
    game.current_tile = 3;
    script(ANY);
    // Counted after the script is set and before the call, so that a click consumed by test_level
    // would change the number.
    const int unread = headless_script_remaining();
    test_level();
    EXPECT_EQ(headless_script_remaining(), unread) << "no click is waited for";
    EXPECT_EQ(game.testing_level, 0);
    EXPECT_EQ(game.current_tile, 40);
    const ReadText caption = read_marked_text(shown(), 50, 40, 215, 300);
    EXPECT_EQ(caption.text, "TESTE LEVEL") << "drawn once before the return";
}

TEST_F(RecordingTest, TestPlaysFromTheStartFieldUntilSolvedOrReturn) {
    struct Case {
        const char* name;
        std::string clicks;
        int16_t moves;
        bool solved;
    };
    // The solved cases end without a return click, because the solving push itself ends the test.
    // Start over resets the count, hence 1 and not 3. In the last case twice seven pushes bring
    // column 5 and the hand round to where they were, and the fifteenth push solves it, well past
    // the stored limit of 5.
    const std::vector<Case> cases = {
        {"the opposite push undoes the recorded one", from_right(3), 1, true},
        {"return unsolved", from_top(1) + STORE, 1, false},
        {"start over from the start field", from_top(1) + from_top(4) + RESTART + from_right(3), 1, true},
        {"the task and back", TASK + ANY + from_right(3), 1, true},
        {"gaps in the strip and more pushes than the limit",
         repeat(from_top(5), 7) + click(189, 190) + click(88, 190) + repeat(from_top(5), 7) + from_right(3), 15, true},
    };
    for (const Case& c : cases) {
        SetUp();
        make_one_push_level();
        // A copy of every record, not just the tested one, so that a stray write into another
        // level is caught too.
        LevelRecord before[LEVEL_COUNT];
        std::memcpy(before, game.level_set, sizeof before);
        // With 7 in the hand the opposite push would not restore row 3. The solved cases therefore
        // also prove that the start tile 18 is taken up.
        game.current_tile = 7;
        script(c.clicks);
        test_level();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(game.moves, c.moves) << c.name;
        EXPECT_EQ(board_matches_goal(LEVEL), c.solved) << c.name;
        EXPECT_EQ(game.testing_level, 0) << c.name;
        EXPECT_EQ(std::memcmp(before, game.level_set, sizeof before), 0) << c.name << ": the set is not changed";
    }
}

TEST_F(RecordingTest, StartFieldViewShowsTheStoredFieldTileAndPushes) {
    LevelRecord& r = level(LEVEL);
    // Zero everywhere except two opposite corners, so the pixel checks can tell drawn cells from
    // empty ones.
    std::memset(r.start_field, 0, BOARD_SIZE);
    r.start_field[cell_index(1, 1)] = 2;
    r.start_field[cell_index(6, 6)] = 60;
    r.start_field[cell_index(7, 1)] = 33;  // border: not drawn
    r.start_tile = 25;
    // Limit, push count, board and hand all get values different from what the view should show,
    // so reading the wrong source fails a check below.
    r.move_limit = 77;
    game.moves = 37;
    game.board[cell_index(3, 3)] = 44;  // the board is not shown
    game.current_tile = 45;
    draw_start_field_screen();
    const uint8_t* page = shown();
    auto at = [&](int x, int y) { return page[y * 320 + x]; };
    EXPECT_EQ(at(9, 10), tile_colour(2));
    EXPECT_EQ(at(169, 140), tile_colour(60));
    // A point inside cell (3, 3), where the board holds 44 and the start field 0.
    EXPECT_EQ(at(73 + 5, 62 + 5), PLAY_BG);
    EXPECT_EQ(at(9 + 32, 10), PLAY_BG);
    EXPECT_EQ(at(228, 9), tile_colour(25)) << "the start tile, not the hand";
    // The 37 pushes are drawn right-aligned with digits 16 pixels apart: 7 at x 294, 3 at 278, and
    // no leading zero at 262.
    EXPECT_EQ(at(294, 146), DIGIT + 7);
    EXPECT_EQ(at(278, 146), DIGIT + 3);
    EXPECT_EQ(at(262, 146), PLAY_BG);
    EXPECT_EQ(read_marked_text(page, 50, 40, 215, 300).text, "CREAT LEVEL");
    const ReadText level_word = read_marked_text(page, 60, 0, 215, 260);
    EXPECT_EQ(level_word.text, "LEVEL");
    EXPECT_EQ(level_word.first_x, 220);
    const ReadText number = read_marked_text(page, 60, 0, 261, 300);
    EXPECT_EQ(number.text, "3");
    EXPECT_EQ(number.first_x, 280 - 6) << "right-aligned to x 280";
    EXPECT_EQ(read_marked_text(page, 70, 40, 215, 300).text, "SPIELFELD !");
    EXPECT_EQ(read_marked_text(page, 8, 0, 285, 319).text, "") << "no level number at the top right";
    EXPECT_EQ(read_marked_text(page, 130, 40, 285, 319).text, "") << "no move limit";

    // Starts afresh so that nothing drawn above can remain. The point (240, 20) lies within the
    // held tile, whose corner is at (228, 9).
    SetUp();
    level(LEVEL).start_tile = 0;
    draw_start_field_screen();
    EXPECT_EQ(shown()[20 * 320 + 240], PLAY_BG) << "start tile 0 draws nothing";
}

// The editor's buttons around the recording and the test: the confirmation,
// the hand put back, the mark cleared only by a recording.
TEST_F(RecordingTest, EditorButtonsRunThemAndRestoreTheTile) {
    const std::string RECORD = click(10, 180), TEST = click(40, 180);
    struct Case {
        const char* name;
        std::string clicks;  // after tile 2 was placed on the empty level
        uint8_t limit;
        uint8_t changed;
    };
    // Placing the tile sets the mark, so 1 means it was left alone. Recording without a push
    // leaves it set when called directly, as the first test shows, so the 0 in the second case
    // comes from the editor. The TEST case needs STORE because the placed tile makes the goal
    // differ from the empty start field.
    const std::vector<Case> cases = {
        {"record, no: nothing", RECORD + "shot question\n" + NO, 0, 1},
        {"record, yes, no push: the mark is cleared", RECORD + YES + STORE, 4, 0},
        {"record, yes, one push", RECORD + YES + from_left(3) + STORE, 5, 0},
        {"test keeps the mark", TEST + STORE, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // Removes the goal that SetUp filled in, since the cases count on an empty level with
        // limit 0.
        level(LEVEL) = LevelRecord{};
        level(LEVEL - 1).code[0] = 1;  // LEVEL - 1 complete: the editor opens at LEVEL
        level(LEVEL - 1).move_limit = 6;
        script(WARNING_OK + click(256, 16) + click(60, 60) + c.clicks + LEAVE);
        run_editor();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(game.level, LEVEL) << c.name;
        EXPECT_EQ(game.current_tile, 2) << c.name << ": the tile to place is put back";
        EXPECT_EQ(level(LEVEL).move_limit, c.limit) << c.name;
        EXPECT_EQ(game.goal_changed, c.changed) << c.name;
        if (c.clicks.find("shot question") != std::string::npos) {
            const Bytes question = shot("question");
            ASSERT_FALSE(question.empty());
            EXPECT_EQ(box_line(question.data(), 0), "ACHTUNG");
            EXPECT_EQ(box_line(question.data(), 2), "EVENTUELL BESTEHENDES");
            EXPECT_EQ(box_line(question.data(), 4), "* ORIGINALFELD *");
            EXPECT_EQ(box_line(question.data(), 5), "UEBERSCHRIEBEN !");
        }
    }
}

TEST_F(RecordingTest, ShowStartFieldWaitsForAClick) {
    level(LEVEL - 1).code[0] = 1;
    level(LEVEL - 1).move_limit = 6;
    level(LEVEL) = LevelRecord{};
    level(LEVEL).start_field[cell_index(2, 2)] = 9;
    script(WARNING_OK + click(300, 70) + "shot view\n" + click(20, 20) + "shot editor\n" + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    const Bytes view = shot("view");
    ASSERT_FALSE(view.empty());
    // Cell (2, 2) starts one column and one row in from (9, 10), which is where the 9 was stored.
    EXPECT_EQ(view[(10 + 26) * 320 + 9 + 32], tile_colour(9));
    // The closing click at (20, 20) falls on cell (1, 1), so that is the cell a leaked click would
    // reach.
    EXPECT_EQ(level(LEVEL).goal_field[cell_index(1, 1)], 0) << "the click that ends the view places nothing";
    const Bytes editor = shot("editor");
    ASSERT_FALSE(editor.empty());
    EXPECT_EQ(editor[0], EDITOR_BG) << "then the editor screen again";
}

}  // namespace
}  // namespace editor_test
