// Matching pass and refill step of the bonus games.
#include "puzzle/match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "sound/voice.h"
#include "support/start_up.h"
#include "support/tile_families.h"

namespace {

// Checks the match table, the pass that removes matching tiles along one line, and the refill that
// follows it. match_line empties cells of the global board, adds to score, moves and refill_count,
// and sets refill_due; refill_step uses the last two to draw new tiles into the hand and the
// queue, or takes a queued tile when no pass is waiting. The case tables give a starting state and
// the result, and each case starts from a fresh GameState. Frames are checked by painting each
// tile and digit in its own colour and reading the two display pages back. The random generator is
// shared as well, so refill cases seed it twice to foresee the draws.
struct Cell {
    int col, row;
    TileId tile;
};

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        game.bonus_game = 1;
    }
};

// ---------------------------------------------------------------------------
// The table, checked against the families the rows describe.

using tile_families::FAMILIES;

// Short rows are padded with zeros, which are dropped. A set also ignores order and repeats, so
// these tests say nothing about where a tile stands in its row.
std::set<TileId> row_set(int t) {
    std::set<TileId> s;
    for (TileId v : match_table[t])
        if (v != 0) s.insert(v);
    return s;
}

TEST(MatchTable, RowsHoldTheirFamilyWithTheKnownExceptions) {
    EXPECT_TRUE(row_set(0).empty());
    int rows_seen = 0;
    for (const auto& family : FAMILIES) {
        const std::set<TileId> members(family.begin(), family.end());
        for (TileId t : family) {
            ++rows_seen;
            std::set<TileId> expected = members;
            // The ten-tile family does not fit a row of nine: each row
            // leaves out its own tile, except row 20, which holds 20 and
            // leaves out 11.
            if (members.size() == 10) expected.erase(t == 20 ? TileId{11} : t);
            EXPECT_EQ(row_set(t), expected) << "row " << int(t);
        }
    }
    // A tile missing from the families would leave its table row unchecked; the count brings that
    // to light.
    EXPECT_EQ(rows_seen, TILE_KIND_COUNT);
}

TEST(MatchTable, IsNotSymmetricBetweenTwentyAndEleven) {
    const std::set<TileId> r20 = row_set(20), r11 = row_set(11);
    // The pass looks in the row of the tile on the line, so it matters which of the two is there:
    // an 11 on the line takes a neighbouring 20, but a 20 does not take an 11.
    EXPECT_EQ(r20.count(11), 0u);
    EXPECT_EQ(r20.count(20), 1u);
    EXPECT_EQ(r11.count(20), 1u);
    // Every other pair of tiles is symmetric.
    for (int a = 1; a <= TILE_KIND_COUNT; ++a)
        for (int b = 1; b <= TILE_KIND_COUNT; ++b) {
            if ((a == 11 && b == 20) || (a == 20 && b == 11)) continue;
            if (a == b) continue;
            EXPECT_EQ(row_set(a).count(b), row_set(b).count(a)) << a << " / " << b;
        }
}

// ---------------------------------------------------------------------------
// match_line on small boards.

struct MatchCase {
    const char* name;
    std::vector<Cell> cells;
    LineKind kind;
    int16_t line;
    std::vector<std::pair<int, int>> removed;  // cells that end up empty
    // An equal pair is worth 15 and a table match 5, so one pair with two table matches gives 25.
    int32_t points;
    // An equal pair counts 2 and a table match 1, though both empty two cells. A tile with two
    // equal neighbours empties three cells but counts 4, so this is not the number of emptied
    // cells.
    int removals;  // moves and refill_count both grow by this
};

// A tile on the line keeps its value while its own neighbours are examined, so it can take
// several, but the next cell is read from the board as it then stands. With four 1s in columns 2
// to 5, column 2 takes 3, column 3 is now empty, and 4 takes 5: two pairs, 30 points, 4 removals.
const std::vector<MatchCase> MATCH_CASES = {
    {"equal pair in a row, tile in its own table row counted once",
     {{3, 3, 1}, {4, 3, 1}},
     LINE_ROW,
     3,
     {{3, 3}, {4, 3}},
     15,
     2},
    {"equal pair in a column", {{4, 2, 40}, {4, 3, 40}}, LINE_COLUMN, 4, {{4, 2}, {4, 3}}, 15, 2},
    {"pair across the line: neighbour outside the pushed line",
     {{2, 4, 9}, {2, 5, 9}},
     LINE_ROW,
     4,
     {{2, 4}, {2, 5}},
     15,
     2},
    {"a tile with two equal neighbours takes both",
     {{3, 3, 9}, {3, 2, 9}, {3, 4, 9}},
     LINE_ROW,
     3,
     {{3, 3}, {3, 2}, {3, 4}},
     30,
     4},
    {"table match counts one removal for two tiles", {{2, 4, 1}, {3, 4, 2}}, LINE_ROW, 4, {{2, 4}, {3, 4}}, 5, 1},
    {"equal first, then the table for the rest",
     // P = (2,3) holds 6 (its own table row holds 6 too): R 6 goes as a
     // pair, U 8 and D 64 by the table; the 7 at (4,3) is unrelated.
     {{2, 3, 6}, {3, 3, 6}, {2, 2, 8}, {2, 4, 64}, {4, 3, 7}},
     LINE_ROW,
     3,
     {{2, 3}, {3, 3}, {2, 2}, {2, 4}},
     15 + 5 + 5,
     4},
    {"unrelated neighbours stay", {{3, 3, 1}, {4, 3, 6}, {3, 4, 9}}, LINE_ROW, 3, {}, 0, 0},
    {"each cell is read afresh after earlier removals",
     {{2, 3, 1}, {3, 3, 1}, {4, 3, 1}, {5, 3, 1}},
     LINE_ROW,
     3,
     {{2, 3}, {3, 3}, {4, 3}, {5, 3}},
     30,
     4},
    {"20 in the line does not take a neighbouring 11", {{3, 3, 20}, {3, 2, 11}}, LINE_ROW, 3, {}, 0, 0},
    {"11 in the line takes a neighbouring 20", {{3, 3, 11}, {3, 2, 20}}, LINE_ROW, 3, {{3, 3}, {3, 2}}, 5, 1},
    {"neighbours in row 1 and column 1 are never examined", {{2, 2, 5}, {2, 1, 5}, {1, 2, 5}}, LINE_ROW, 2, {}, 0, 0},
    {"neighbours in row 6 and column 6 are never examined",
     {{5, 5, 30}, {5, 6, 30}, {6, 5, 39}},
     LINE_COLUMN,
     5,
     {},
     0,
     0},
    {"only the pushed line's cells act: a pair beside it stays", {{2, 4, 1}, {3, 4, 1}}, LINE_ROW, 2, {}, 0, 0},
    {"outer line numbers never match", {{2, 1, 3}, {3, 1, 3}}, LINE_ROW, 1, {}, 0, 0},
    {"line 6 never matches", {{6, 2, 3}, {6, 3, 3}}, LINE_COLUMN, 6, {}, 0, 0},
    {"an outer line does not reach into the inner square", {{3, 1, 3}, {3, 2, 3}}, LINE_ROW, 1, {}, 0, 0},
};

TEST_F(MatchTest, MatchLineCases) {
    for (const MatchCase& c : MATCH_CASES) {
        SCOPED_TRACE(c.name);
        game = GameState{};
        // The fresh state above also wiped the flag that SetUp had set.
        game.bonus_game = 1;
        // Some tiles on the border and outer ring that must never change.
        game.board[cell_index(0, 3)] = 1;
        game.board[cell_index(7, 4)] = 1;
        for (const Cell& cell : c.cells) game.board[cell_index(cell.col, cell.row)] = cell.tile;
        // Starting from values other than zero shows that the pass adds to score and moves and
        // does not overwrite them.
        game.score = 1000;
        game.moves = 3;
        game.refill_count = 0;

        // Copied before the pass and emptied only where the case says so, so a change to any other
        // cell, border included, fails.
        Board expected;
        std::copy(std::begin(game.board), std::end(game.board), std::begin(expected));
        for (auto [col, row] : c.removed) expected[cell_index(col, row)] = 0;

        match_line(c.kind, c.line);

        for (int i = 0; i < BOARD_SIZE; ++i)
            EXPECT_EQ(game.board[i], expected[i]) << "cell (" << i / 8 << ", " << i % 8 << ")";
        EXPECT_EQ(game.score, 1000 + c.points);
        EXPECT_EQ(game.moves, 3 + c.removals);
        EXPECT_EQ(game.refill_count, c.removals);
        EXPECT_EQ(game.refill_due, c.removed.empty() ? 0 : 1);
    }
}

TEST_F(MatchTest, RefillDueStaysSetFromAnEarlierPass) {
    // An earlier pass still has two tiles to come. If a pass without matches cleared the flag,
    // refill_step would draw nothing for them.
    game.refill_due = 1;
    game.refill_count = 2;
    game.board[cell_index(3, 3)] = 1;
    game.board[cell_index(4, 3)] = 6;
    match_line(LINE_ROW, 3);
    EXPECT_EQ(game.refill_due, 1);
    EXPECT_EQ(game.refill_count, 2);
}

TEST_F(MatchTest, ScoreWrapsInThirtyTwoBits) {
    // The pair's 15 points go 11 past INT32_MAX and come out at INT32_MIN + 10. Signed overflow is
    // undefined in C++, so the sum must be formed in a way that wraps by definition.
    game.score = INT32_MAX - 4;
    game.board[cell_index(3, 3)] = 1;
    game.board[cell_index(4, 3)] = 1;
    match_line(LINE_ROW, 3);
    EXPECT_EQ(game.score, INT32_MIN + 10);
}

TEST_F(MatchTest, OneMatchSoundPerPassWithRemovals) {
    struct SoundCase {
        const char* name;
        std::vector<Cell> cells;
        int sounds;
    };
    // The first case makes three matches, the 1s, the 6s and the 6 with the 8 below it, yet the
    // effect may start only once.
    const SoundCase cases[] = {
        {"two pairs and a table match in one pass", {{2, 3, 1}, {3, 3, 1}, {4, 3, 6}, {5, 3, 6}, {4, 4, 8}}, 1},
        {"nothing removed", {{2, 3, 1}, {3, 3, 6}}, 0},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        game = GameState{};
        for (const Cell& cell : c.cells) game.board[cell_index(cell.col, cell.row)] = cell.tile;
        // A usable driver with the match effect already in its buffer.
        const VoiceState saved = voice;
        voice = VoiceState{};
        voice.voice_usable = 1;
        voice.effects_on = 1;
        voice.effect_loaded = 1;
        voice.current_effect = EFFECT_MATCH;
        voice.voice_driver = 0x2000;
        match_line(LINE_ROW, 3);
        voice = saved;

        const std::string trace = headless_trace();
        int outputs = 0;
        // The newline in the search text ends the number, so a longer one that begins with 6 is
        // not counted.
        for (size_t p = trace.find(" voice 6\n"); p != std::string::npos; p = trace.find(" voice 6\n", p + 1))
            ++outputs;
        EXPECT_EQ(outputs, c.sounds);
    }
}

// ---------------------------------------------------------------------------
// Every single match is shown as a frame of its own. Tile t is drawn in
// colour 100 + t and digit d in colour 200 + d, so a page tells which tiles
// stood where and what the removal counter read. After n frames the page in
// view holds the last one and the other page the one before it.

constexpr uint8_t BACKGROUND = 5;

void paint_sheet() {
    std::memset(screen_buffers[0].pixels, BACKGROUND, sizeof screen_buffers[0].pixels);
    uint8_t* sheet = screen_buffers[1].pixels;
    std::memset(sheet, 0, sizeof screen_buffers[1].pixels);
    for (int t = 1; t <= TILE_KIND_COUNT; ++t) {
        // Starts at tile 1, since an empty cell must leave the background visible; tile colours
        // from 101 up cannot be mistaken for it.
        const SheetPosition p = tile_sheet_position(static_cast<TileId>(t));
        for (int y = 0; y < TILE_HEIGHT; ++y)
            for (int x = 0; x < TILE_WIDTH; ++x)
                sheet[(p.y + y) * SCREEN_WIDTH + p.x + x] = static_cast<uint8_t>(100 + t);
    }
    // Digit bands are 16 rows high and start at y 12. Rows below the tenth band are held at 209,
    // so no row carries a colour beyond that of digit 9.
    for (int y = 12; y < SCREEN_HEIGHT; ++y)
        for (int x = 303; x < 319; ++x)
            sheet[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(200 + std::min((y - 12) / 16, 9));
}

// The tile a page shows in board cell (col, row), 0 for none.
int tile_on(const uint8_t* page, int col, int row) {
    // Samples one point well inside the cell. Cells are 32 apart across and 26 down from (9, 10),
    // so cell (3, 2) starts at (73, 36) and is read at (88, 48).
    const uint8_t v = page[(10 + 26 * (row - 1) + 12) * SCREEN_WIDTH + 9 + 32 * (col - 1) + 15];
    return v == BACKGROUND ? 0 : v - 100;
}

// The last digit of the removal counter a page shows.
int moves_digit_on(const uint8_t* page) { return page[(146 + 4) * SCREEN_WIDTH + 294 + 6] - 200; }

// One step of a pass. Applying the first k of these to the starting board gives what frame k must
// show.
struct Match {
    int col, row;              // the examined cell of the line
    int taken_col, taken_row;  // the neighbour it takes
    int counted;               // 2 for an equal pair, 1 for a table match
};

struct FrameCase {
    const char* name;
    std::vector<Cell> cells;
    LineKind kind;
    int16_t line;
    std::vector<Match> matches;  // in the order the pass makes them
};

TEST_F(MatchTest, EachMatchIsDrawnByItselfInItsOrder) {
    // Together the cases fix the order: cell by cell along the line, equal neighbours before table
    // matches, and up before down or left before right within each kind.
    const FrameCase cases[] = {
        {"equal pairs up before down",
         {{3, 3, 9}, {3, 2, 9}, {3, 4, 9}, {2, 3, 1}},
         LINE_ROW,
         3,
         {{3, 3, 3, 2, 2}, {3, 3, 3, 4, 2}}},
        {"equal pairs left before right",
         {{3, 3, 9}, {2, 3, 9}, {4, 3, 9}},
         LINE_COLUMN,
         3,
         {{3, 3, 2, 3, 2}, {3, 3, 4, 3, 2}}},
        {"the pair on the right before the table match on the left",
         {{4, 3, 6}, {3, 3, 8}, {5, 3, 6}},
         LINE_COLUMN,
         4,
         {{4, 3, 5, 3, 2}, {4, 3, 3, 3, 1}}},
        {"table matches up before down",
         {{3, 4, 1}, {3, 3, 2}, {3, 5, 3}},
         LINE_ROW,
         4,
         {{3, 4, 3, 3, 1}, {3, 4, 3, 5, 1}}},
        {"three matches at one cell, the last two seen",
         {{2, 3, 6}, {3, 3, 6}, {2, 2, 8}, {2, 4, 64}},
         LINE_ROW,
         3,
         {{2, 3, 3, 3, 2}, {2, 3, 2, 2, 1}, {2, 3, 2, 4, 1}}},
        {"matches at two cells of the line",
         {{2, 2, 30}, {2, 3, 30}, {5, 2, 44}, {5, 3, 62}},
         LINE_ROW,
         2,
         {{2, 2, 2, 3, 2}, {5, 2, 5, 3, 1}}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        bind_display_memory();
        set_video_mode(DISPLAY_MODE_GRAPHICS);
        paint_sheet();
        game = GameState{};
        game.bonus_game = 1;
        for (const Cell& cell : c.cells) game.board[cell_index(cell.col, cell.row)] = cell.tile;
        draw_bonus_screen();  // the frame before the pass
        // Read after the starting frame is up, so that only page changes made by the pass count
        // below.
        const int shown_before = vga_shown_page();

        match_line(c.kind, c.line);

        const int n = static_cast<int>(c.matches.size());
        // With two or more matches, both pages left at the end hold frames drawn by the pass and
        // not the starting frame.
        ASSERT_GE(n, 2);
        // Each frame swaps the two pages, so an even number of matches ends on the page it began
        // with. Three matches drawn in only two frames would end on the wrong one.
        EXPECT_EQ(vga_shown_page(), n % 2 == 0 ? shown_before : 1 - shown_before) << "one frame per match";
        // What a page must show after the first k matches.
        auto expect_frame = [&](const uint8_t* page, int k, const char* which) {
            SCOPED_TRACE(which);
            Board b{};
            for (const Cell& cell : c.cells) b[cell_index(cell.col, cell.row)] = cell.tile;
            int removed = 0;
            for (int i = 0; i < k; ++i) {
                const Match& m = c.matches[i];
                b[cell_index(m.col, m.row)] = 0;
                b[cell_index(m.taken_col, m.taken_row)] = 0;
                // Moves start at 0 here, so this sum is the counter on screen. In the case with
                // three matches it goes 2, 3, 4: the last page must read 4 and the other 3.
                removed += m.counted;
            }
            for (int row = 1; row <= 6; ++row)
                for (int col = 1; col <= 6; ++col)
                    EXPECT_EQ(tile_on(page, col, row), b[cell_index(col, row)])
                        << "cell (" << col << ", " << row << ")";
            EXPECT_EQ(moves_digit_on(page), removed % 10);
        };
        expect_frame(vga_page(vga_shown_page()), n, "last frame");
        expect_frame(vga_page(1 - vga_shown_page()), n - 1, "the frame before it");
    }
}

// ---------------------------------------------------------------------------
// refill_step.

// The tiles the generator yields after seeding, drawn as the refill does.
std::vector<TileId> draws(uint16_t seed, int n) {
    // Leaves the shared generator advanced by n draws, so a caller must seed it again before
    // running the step it wants to predict.
    seed_random_with(seed);
    std::vector<TileId> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<TileId>(random_below(71) + 1));
    return out;
}

struct RefillCase {
    const char* name;
    uint8_t due;
    uint16_t count;
    int16_t hand;
    int queued;          // tiles already queued, values 100 + position
    int16_t hand_after;  // -1: the first drawn tile
    int queued_after;
    int draws_queued;  // drawn tiles appended to the queue, in order
    // Counts each tile drawn, including the one that goes to the hand and those dropped. With 99
    // queued and a tile held, 3 are drawn, 1 is queued and 2 are lost.
    int draws_used;
};

// The due flag picks one of two paths. When set, refill_count tiles are drawn, the first into an
// empty hand and the rest onto the queue up to 100; when clear, an empty hand takes the top of the
// queue. One call never does both.
const std::vector<RefillCase> REFILL_CASES = {
    {"after a pass: empty hand gets the first new tile, the rest queue", 1, 3, 0, 0, -1, 2, 2, 3},
    {"after a pass with a held tile: all new tiles queue", 1, 2, 7, 0, 7, 2, 2, 2},
    {"after a pass the queue is not popped into an empty hand", 1, 1, 0, 5, -1, 5, 0, 1},
    {"queue of 99: one more fits, the rest are dropped", 1, 3, 7, 99, 7, 100, 1, 3},
    {"full queue: every new tile is dropped", 1, 4, 7, 100, 7, 100, 0, 4},
    {"no pass, empty hand: the top of the queue is taken", 0, 0, 0, 3, 103, 2, 0, 0},
    {"no pass, held tile: nothing changes", 0, 0, 9, 3, 9, 3, 0, 0},
    {"no pass, empty queue: the hand stays empty", 0, 0, 0, 0, 0, 0, 0, 0},
    {"a count without the due flag draws nothing", 0, 5, 9, 0, 9, 0, 0, 0},
    {"the due flag with nothing counted takes nothing from the queue", 1, 0, 0, 3, 0, 3, 0, 0},
};

TEST_F(MatchTest, RefillStepCases) {
    const uint16_t seed = 4711;
    for (const RefillCase& c : REFILL_CASES) {
        SCOPED_TRACE(c.name);
        // One tile more than the step should use, to compare with the generator's next draw at the
        // end.
        const std::vector<TileId> tiles = draws(seed, c.draws_used + 1);
        game = GameState{};
        game.refill_due = c.due;
        game.refill_count = c.count;
        game.current_tile = c.hand;
        // Queued tiles run from 101 up and drawn ones from 1 to 71, so an old tile cannot pass for
        // a new one.
        for (int i = 1; i <= c.queued; ++i) game.refill_queue[i] = static_cast<TileId>(100 + i);
        game.refill_queue_count = static_cast<uint8_t>(c.queued);

        // Takes the generator back to the start of the sequence just recorded; without it the step
        // would draw the tiles that come after.
        seed_random_with(seed);
        refill_step();

        EXPECT_EQ(game.current_tile, c.hand_after < 0 ? tiles[0] : c.hand_after);
        EXPECT_EQ(game.refill_queue_count, c.queued_after);
        EXPECT_EQ(game.refill_due, 0);
        // Checked only when the flag was set; what becomes of a count that had no flag is left
        // open.
        if (c.due == 1) {
            EXPECT_EQ(game.refill_count, 0);
        }
        // Queued tiles keep their places; the new ones follow in order.
        const int first_new = c.hand_after < 0 ? 1 : 0;
        // When a tile was popped the shorter length applies, so the slot it left may hold
        // anything.
        for (int i = 1; i <= std::min(c.queued, c.queued_after); ++i)
            EXPECT_EQ(game.refill_queue[i], 100 + i) << "position " << i;
        // New tiles start right behind the old ones, and the first draw is skipped if it went to
        // the hand. With 99 queued the single new tile lands at position 100.
        for (int k = 0; k < c.draws_queued; ++k)
            EXPECT_EQ(game.refill_queue[c.queued + 1 + k], tiles[first_new + k]) << "new " << k;
        // Dropped tiles still use up their draws.
        EXPECT_EQ(random_below(71) + 1, tiles[c.draws_used]);
    }
}

TEST_F(MatchTest, QueueIsLastInFirstOut) {
    // Four tiles with an empty hand: one is held, and three go to positions 1 to 3.
    game.refill_due = 1;
    game.refill_count = 4;
    game.current_tile = 0;
    seed_random_with(99);
    refill_step();
    const TileId held = static_cast<TileId>(game.current_tile);
    std::vector<TileId> queued(game.refill_queue + 1, game.refill_queue + 4);
    ASSERT_EQ(game.refill_queue_count, 3);

    std::vector<TileId> handed;
    for (int turn = 0; turn < 3; ++turn) {
        game.current_tile = 0;  // the held tile went into the board
        // The first call cleared the due flag, so these calls draw nothing and take the top of the
        // queue: positions 3, 2 and 1.
        refill_step();
        handed.push_back(static_cast<TileId>(game.current_tile));
    }
    EXPECT_NE(held, 0);
    EXPECT_EQ(handed, std::vector<TileId>(queued.rbegin(), queued.rend()));
    EXPECT_EQ(game.refill_queue_count, 0);
}

}  // namespace
