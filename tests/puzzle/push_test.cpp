// Click mapping and the two push operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "puzzle/game_state.h"
#include "puzzle/push.h"
#include "support/start_up.h"

namespace {

// A click and the result expected for it. Left and right pushes name a row and leave col at 0, top
// and bottom pushes name a column and leave row at 0, and a click outside the zones leaves both at
// 0.
struct ZoneCase {
    int16_t x, y;
    PushSide side;
    int16_t col, row;
};

// The cases sit on both sides of the seams between lines, where an off-by-one would show. Row 1
// takes y 9 to 33, which is 25 pixels, while rows 2 to 6 take 26 each, such as 34 to 59. Likewise
// column 1 takes x 9 to 39, which is 31 pixels, and the later columns take 32.
TEST(PushZone, EveryBoundMapsToItsLineOrToNone) {
    const std::vector<ZoneCase> cases = {
        // Left of the board, row bounds.
        {0, 9, PUSH_LEFT, 0, 1},
        {8, 33, PUSH_LEFT, 0, 1},
        {8, 34, PUSH_LEFT, 0, 2},
        {8, 59, PUSH_LEFT, 0, 2},
        {0, 60, PUSH_LEFT, 0, 3},
        {8, 85, PUSH_LEFT, 0, 3},
        {8, 86, PUSH_LEFT, 0, 4},
        {8, 100, PUSH_LEFT, 0, 4},
        {8, 111, PUSH_LEFT, 0, 4},
        {8, 112, PUSH_LEFT, 0, 5},
        {8, 137, PUSH_LEFT, 0, 5},
        {8, 138, PUSH_LEFT, 0, 6},
        {0, 163, PUSH_LEFT, 0, 6},
        // Right of the board.
        {201, 9, PUSH_RIGHT, 0, 1},
        {210, 33, PUSH_RIGHT, 0, 1},
        {201, 34, PUSH_RIGHT, 0, 2},
        {205, 85, PUSH_RIGHT, 0, 3},
        {210, 86, PUSH_RIGHT, 0, 4},
        {201, 137, PUSH_RIGHT, 0, 5},
        {210, 163, PUSH_RIGHT, 0, 6},
        // Above the board, column bounds.
        {9, 8, PUSH_TOP, 1, 0},
        {39, 0, PUSH_TOP, 1, 0},
        {40, 8, PUSH_TOP, 2, 0},
        {71, 8, PUSH_TOP, 2, 0},
        {72, 0, PUSH_TOP, 3, 0},
        {103, 8, PUSH_TOP, 3, 0},
        {104, 8, PUSH_TOP, 4, 0},
        {135, 8, PUSH_TOP, 4, 0},
        {136, 8, PUSH_TOP, 5, 0},
        {167, 8, PUSH_TOP, 5, 0},
        {168, 8, PUSH_TOP, 6, 0},
        {199, 0, PUSH_TOP, 6, 0},
        // Below the board.
        {9, 165, PUSH_BOTTOM, 1, 0},
        {39, 174, PUSH_BOTTOM, 1, 0},
        {40, 165, PUSH_BOTTOM, 2, 0},
        {103, 170, PUSH_BOTTOM, 3, 0},
        {104, 174, PUSH_BOTTOM, 4, 0},
        {167, 165, PUSH_BOTTOM, 5, 0},
        {199, 174, PUSH_BOTTOM, 6, 0},
        // No zone: the gaps, the corners, the board itself, beyond the zones.
        {200, 100, PUSH_NONE, 0, 0},
        {211, 100, PUSH_NONE, 0, 0},
        {319, 100, PUSH_NONE, 0, 0},
        {100, 164, PUSH_NONE, 0, 0},
        {100, 175, PUSH_NONE, 0, 0},
        {100, 199, PUSH_NONE, 0, 0},
        {5, 5, PUSH_NONE, 0, 0},
        {8, 8, PUSH_NONE, 0, 0},
        {8, 164, PUSH_NONE, 0, 0},
        {8, 165, PUSH_NONE, 0, 0},
        {200, 8, PUSH_NONE, 0, 0},
        {201, 8, PUSH_NONE, 0, 0},
        {200, 165, PUSH_NONE, 0, 0},
        {9, 9, PUSH_NONE, 0, 0},
        {100, 100, PUSH_NONE, 0, 0},
        {199, 163, PUSH_NONE, 0, 0},
        {210, 164, PUSH_NONE, 0, 0},
        {250, 190, PUSH_NONE, 0, 0},
    };
    for (const ZoneCase& c : cases) {
        // Stale values from an earlier click must not survive.
        game.push_side = 9;
        game.push_col = 7;
        game.push_row = 7;
        push_zone_from_click(c.x, c.y);
        EXPECT_EQ(game.push_side, c.side) << "click " << c.x << "," << c.y;
        EXPECT_EQ(game.push_col, c.col) << "click " << c.x << "," << c.y;
        EXPECT_EQ(game.push_row, c.row) << "click " << c.x << "," << c.y;
    }
}

// A board whose every cell, border included, holds its own value, and the
// six cells of the line under test hold 11..16 in cell order 1..6.
class PushTest : public ::testing::Test {
protected:
    // The tests work on the global game state, so each one starts from a reset and doesn't depend
    // on what ran before it.
    void SetUp() override { reset_to_start_up(); }

    void fill_board() {
        for (int i = 0; i < BOARD_SIZE; ++i) game.board[i] = static_cast<TileId>(100 + i);
    }

    static int line_cell(PushSide side, int line, int k) {
        return side == PUSH_RIGHT || side == PUSH_LEFT ? cell_index(k, line) : cell_index(line, k);
    }

    void set_line(PushSide side, int line, const int (&values)[6]) {
        for (int k = 1; k <= 6; ++k) game.board[line_cell(side, line, k)] = static_cast<TileId>(values[k - 1]);
    }

    // Sets the push fields directly, in the form the click mapping produces: the line goes into
    // the row or the column according to the side, and the other one is 0.
    void aim(PushSide side, int line) {
        game.push_side = side;
        bool row = side == PUSH_RIGHT || side == PUSH_LEFT;
        game.push_row = static_cast<int16_t>(row ? line : 0);
        game.push_col = static_cast<int16_t>(row ? 0 : line);
    }
};

// The side names the edge where the held tile enters. From the right or bottom it lands in cell 6
// and cell 1 drops out; from the left or top it lands in cell 1 and cell 6 drops out.
struct PushCase {
    PushSide side;
    int line;
    int16_t held;
    int after[6];  // cells 1..6 of the line afterwards
    int16_t out;   // the held tile afterwards (push_tile)
};

TEST_F(PushTest, EachSideShiftsOnlyItsLineAndHandsBackTheFarTile) {
    const std::vector<PushCase> cases = {
        {PUSH_RIGHT, 1, 70, {12, 13, 14, 15, 16, 70}, 11},
        {PUSH_RIGHT, 6, 70, {12, 13, 14, 15, 16, 70}, 11},
        {PUSH_LEFT, 3, 70, {70, 11, 12, 13, 14, 15}, 16},
        {PUSH_LEFT, 6, 70, {70, 11, 12, 13, 14, 15}, 16},
        {PUSH_BOTTOM, 1, 70, {12, 13, 14, 15, 16, 70}, 11},
        {PUSH_BOTTOM, 4, 70, {12, 13, 14, 15, 16, 70}, 11},
        {PUSH_TOP, 2, 70, {70, 11, 12, 13, 14, 15}, 16},
        {PUSH_TOP, 6, 70, {70, 11, 12, 13, 14, 15}, 16},
        // An empty hand puts an empty cell in.
        {PUSH_RIGHT, 2, 0, {12, 13, 14, 15, 16, 0}, 11},
        {PUSH_TOP, 5, 0, {0, 11, 12, 13, 14, 15}, 16},
        // Only the low byte of the held value enters the board.
        {PUSH_LEFT, 4, 0x0141, {0x41, 11, 12, 13, 14, 15}, 16},
    };
    // Both operations must move the line in the same way and may differ only in what is left in
    // the hand.
    for (bool discard : {false, true}) {
        for (const PushCase& c : cases) {
            fill_board();
            set_line(c.side, c.line, {11, 12, 13, 14, 15, 16});
            Board before;
            std::memcpy(before, game.board, sizeof before);
            game.current_tile = c.held;
            aim(c.side, c.line);
            if (discard)
                push_tile_discard();
            else
                push_tile();
            for (int k = 1; k <= 6; ++k) {
                int cell = line_cell(c.side, c.line, k);
                EXPECT_EQ(game.board[cell], c.after[k - 1]) << int(c.side) << "/" << c.line << " k=" << k;
                // Copies the line's new contents into the old snapshot, so the comparison after
                // the loop can differ only in cells outside the line, border included.
                before[cell] = game.board[cell];
            }
            EXPECT_EQ(0, std::memcmp(before, game.board, sizeof before))
                << "cells outside the line changed, side " << int(c.side) << " line " << c.line;
            EXPECT_EQ(game.current_tile, discard ? 0 : c.out) << int(c.side) << "/" << c.line;
        }
    }
}

// If a row holds a to f and the hand 5, a right push leaves b to f and 5, with a in hand. A left
// push then puts a back into cell 1 and hands back the 5.
TEST_F(PushTest, OppositePushWithTheReceivedTileRestoresLineAndHand) {
    const PushSide pairs[][2] = {
        {PUSH_RIGHT, PUSH_LEFT}, {PUSH_LEFT, PUSH_RIGHT}, {PUSH_TOP, PUSH_BOTTOM}, {PUSH_BOTTOM, PUSH_TOP}};
    for (const auto& pair : pairs) {
        for (int line = 1; line <= 6; ++line) {
            fill_board();
            game.current_tile = 5;
            Board start;
            std::memcpy(start, game.board, sizeof start);
            aim(pair[0], line);
            push_tile();
            // Without this check, two pushes that did nothing would pass as a perfect restore.
            ASSERT_NE(0, std::memcmp(start, game.board, sizeof start));
            aim(pair[1], line);
            push_tile();
            EXPECT_EQ(0, std::memcmp(start, game.board, sizeof start)) << int(pair[0]) << " line " << line;
            EXPECT_EQ(game.current_tile, 5);
        }
    }
}

// The six cells and the hand form a ring of seven values, and each push turns it by one place.
// Only a full turn restores it, provided the values differ; with equal tiles the start could come
// back sooner.
TEST_F(PushTest, SevenPushesFromOneSideComeBackAndNoFewerDo) {
    for (PushSide side : {PUSH_RIGHT, PUSH_BOTTOM, PUSH_LEFT, PUSH_TOP}) {
        for (int line = 1; line <= 6; ++line) {
            fill_board();
            game.current_tile = 9;
            Board start;
            std::memcpy(start, game.board, sizeof start);
            aim(side, line);
            for (int n = 1; n <= 7; ++n) {
                push_tile();
                bool back = std::memcmp(start, game.board, sizeof start) == 0 && game.current_tile == 9;
                EXPECT_EQ(back, n == 7) << "side " << int(side) << " line " << line << " after " << n;
            }
        }
    }
}

TEST_F(PushTest, NoPushChangesNothing) {
    // Raw field values are used instead of aim(), which can't express a valid row beside an
    // invalid column.
    struct Aim {
        PushSide side;
        int16_t col, row;
    };
    // The first three carry a usable line, so it is the side alone that must stop the push.
    // {PUSH_TOP, 0, 3} has a valid row but column 0, so it also fails if a top push takes its line
    // from the row.
    const std::vector<Aim> aims = {
        {PUSH_NONE, 3, 3},
        {5, 3, 3},
        {255, 2, 2},
        // Line numbers outside 1..6 (never made by the click mapping).
        {PUSH_RIGHT, 0, 0},
        {PUSH_LEFT, 0, 7},
        {PUSH_TOP, 0, 3},
        {PUSH_BOTTOM, -1, 0},
        {PUSH_TOP, 300, 0},
    };
    for (bool discard : {false, true}) {
        for (const Aim& a : aims) {
            fill_board();
            // A non-zero tile shows whether a refused discard push still empties the hand, which
            // it must not do.
            game.current_tile = 33;
            Board start;
            std::memcpy(start, game.board, sizeof start);
            game.push_side = a.side;
            game.push_col = a.col;
            game.push_row = a.row;
            if (discard)
                push_tile_discard();
            else
                push_tile();
            EXPECT_EQ(0, std::memcmp(start, game.board, sizeof start)) << int(a.side);
            EXPECT_EQ(game.current_tile, 33) << int(a.side);
        }
    }
}

// The first push puts 44 into cell 6 of row 3 and leaves 0 in hand. The second inserts that 0 at
// cell 6 and moves the 44 on to cell 5.
TEST_F(PushTest, DiscardLeavesAnEmptyHandSoTheNextPushInsertsAnEmptyCell) {
    fill_board();
    game.current_tile = 44;
    aim(PUSH_RIGHT, 3);
    push_tile_discard();
    EXPECT_EQ(game.current_tile, 0);
    EXPECT_EQ(game.board[cell_index(6, 3)], 44);
    push_tile_discard();
    EXPECT_EQ(game.board[cell_index(6, 3)], 0);
    EXPECT_EQ(game.board[cell_index(5, 3)], 44);
}

}  // namespace
