// Tiles, level records, the set and its file, and the board operations.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/start_up.h"

namespace {

// Checks where tiles sit on the sheet, which records count as complete, and how levels move
// between a file, game.level_set and the live board. The routines take a level index or file name
// and work on the global game, so SetUp resets it before each test, and tests that loop over cases
// clear it again themselves. Most tests fill records directly, call one routine and compare both
// what must change and what must stay. The file tests build on the same fixture, with a scratch
// directory for the headless machine, and compare the set byte by byte with the file.
class LevelSetTest : public ::testing::Test {
protected:
    void SetUp() override { reset_to_start_up(); }

    // Sets the two bytes that decide completeness, the first code symbol and the move limit. A
    // limit of 0 would leave the record incomplete, and index is not checked, so it must lie
    // within the set.
    static void make_complete(int index, uint8_t limit = 7) {
        game.level_set[index].code[0] = 1;
        game.level_set[index].move_limit = limit;
    }
};

TEST(TileSheet, PositionsOfFirstLastAndOutOfRangeTiles) {
    struct Case {
        TileId t;
        int16_t x, y;
    };
    // Nine tiles stand in a row, 31 pixels apart across and 25 down, so x is t % 9 * 31 and y is t
    // / 9 * 25. Tile 200 is row 22, column 2, which gives 62 and 550.
    const std::vector<Case> cases = {
        {0, 0, 0},
        {1, 31, 0},
        {8, 248, 0},
        {9, 0, 25},
        {10, 31, 25},
        {17, 248, 25},
        {63, 0, 175},
        {70, 217, 175},
        {71, 248, 175},
        // Values a hostile file may hold: below the sheet, where blits skip.
        {72, 0, 200},
        {200, 62, 550},
        {255, 93, 700},
    };
    for (const Case& c : cases) {
        SheetPosition p = tile_sheet_position(c.t);
        // The cast makes a failure print the tile as a number; a byte-sized value would go to the
        // stream as a character.
        EXPECT_EQ(p.x, c.x) << int(c.t);
        EXPECT_EQ(p.y, c.y) << int(c.t);
    }
}

TEST(LevelRecordLayout, FieldsSitAtTheirFileOffsets) {
    LevelRecord r{};
    // File bytes are loaded straight over the records, so a moved field or a padding byte would
    // shift all that follows. The offsets are therefore measured as byte distances from the start
    // of the record.
    const auto* base = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.move_limit) - base, 5);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.start_tile) - base, 6);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.goal_field) - base, 7);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.start_field) - base, 71);
    // Five code symbols, the limit, the start tile and two fields of 64 cells make 135 bytes; 150
    // such records make 20250.
    EXPECT_EQ(sizeof game.level_set, static_cast<size_t>(LEVEL_SET_SIZE));
}

TEST(LevelRecordLayout, OnlyTheFirstSymbolAndTheLimitMakeALevelComplete) {
    struct Case {
        uint8_t code[CODE_LENGTH];
        uint8_t limit;
        bool complete;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0, 0, 0}, 1, true},   {{5, 5, 5, 5, 5}, 255, true}, {{9, 0, 0, 0, 0}, 4, true},
        {{0, 1, 2, 3, 4}, 20, false}, {{0, 0, 0, 0, 0}, 20, false}, {{3, 2, 1, 4, 5}, 0, false},
    };
    for (const Case& c : cases) {
        LevelRecord r{};
        std::memcpy(r.code, c.code, CODE_LENGTH);
        r.move_limit = c.limit;
        EXPECT_EQ(level_is_complete(r), c.complete) << int(c.code[0]) << " limit " << int(c.limit);
    }
}

TEST_F(LevelSetTest, FindLastLevelTakesTheHighestCompleteIndex) {
    struct Case {
        std::vector<int> complete;
        // The value last_level holds before the call, which must survive when no record is
        // complete.
        uint16_t before;
        uint16_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},  // nothing complete: unchanged
        {{}, 42, 42},       {{0}, 42, 0},      {{3, 17, 9}, 0, 17},
        {{0, 149}, 5, 149}, {{148}, 149, 148},  // a lower value replaces a stale one
    };
    for (const Case& c : cases) {
        // Clears the records the previous case completed. Without this the last case would still
        // find record 149 and not its own 148.
        std::memset(&game, 0, sizeof game);
        for (int i : c.complete) make_complete(i);
        // Incomplete records around them must not count.
        game.level_set[100].code[1] = 3;
        // Record 100 gets a limit but no first symbol, record 120 a first symbol but no limit.
        // Counting either would beat the 17 one case expects.
        game.level_set[100].move_limit = 9;
        game.level_set[120].code[0] = 2;
        game.last_level = c.before;
        find_last_level();
        EXPECT_EQ(game.last_level, c.expected) << "before " << c.before;
    }
}

TEST_F(LevelSetTest, ResetBoardEmptiesBoardQueueAndCountersOnly) {
    for (int i = 0; i < BOARD_SIZE; ++i) game.board[i] = static_cast<TileId>(i + 1);
    for (int i = 0; i <= REFILL_QUEUE_CAPACITY; ++i) game.refill_queue[i] = 7;
    game.refill_queue_count = 100;
    game.refill_count = 12;
    game.moves = 33;
    game.current_tile = 21;
    game.score = 5000;
    game.level_set[4].start_field[9] = 3;
    reset_board();
    for (int i = 0; i < BOARD_SIZE; ++i) EXPECT_EQ(game.board[i], 0) << i;
    // Queue entries start at position 1, so position 0 is filled above but not checked here.
    for (int i = 1; i <= REFILL_QUEUE_CAPACITY; ++i) EXPECT_EQ(game.refill_queue[i], 0) << i;
    EXPECT_EQ(game.refill_queue_count, 0);
    EXPECT_EQ(game.refill_count, 0);
    EXPECT_EQ(game.moves, 0);
    EXPECT_EQ(game.current_tile, 21);
    EXPECT_EQ(game.score, 5000);
    EXPECT_EQ(game.level_set[4].start_field[9], 3);
}

TEST_F(LevelSetTest, LoadStartFieldCopiesAllCellsTileAndClearsMoves) {
    LevelRecord& r = game.level_set[149];
    // Runs from 200 down to 137, past the last real tile, so the copy must neither check nor clip
    // tiles, and a copy shifted by one cell would show.
    for (int i = 0; i < BOARD_SIZE; ++i) r.start_field[i] = static_cast<TileId>(200 - i);
    r.start_tile = 71;
    game.board[0] = 1;
    game.moves = -1;
    game.score = 77;
    game.level = 3;
    game.refill_queue_count = 4;
    game.refill_queue[4] = 8;
    load_start_field(149);
    EXPECT_EQ(0, std::memcmp(game.board, r.start_field, BOARD_SIZE));
    EXPECT_EQ(game.current_tile, 71);
    EXPECT_EQ(game.moves, 0);
    EXPECT_EQ(game.score, 77);
    // The level number is left to the caller: loading a field does not make that level the current
    // one.
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.refill_queue_count, 4);
    EXPECT_EQ(game.refill_queue[4], 8);
}

TEST_F(LevelSetTest, LevelIndicesPastTheSetTouchNothing) {
    game.board[10] = 4;
    game.current_tile = 6;
    game.moves = 2;
    load_start_field(150);
    load_start_field(255);
    EXPECT_EQ(game.board[10], 4);
    EXPECT_EQ(game.current_tile, 6);
    EXPECT_EQ(game.moves, 2);
    // An empty board equals the still empty goal of record 149, so the two checks below differ
    // only in whether the index has a record.
    std::memset(game.board, 0, sizeof game.board);
    EXPECT_FALSE(board_matches_goal(150));  // an all-zero board, but no record
    EXPECT_TRUE(board_matches_goal(149));
}

TEST_F(LevelSetTest, BoardMatchesGoalComparesEveryCellBorderIncluded) {
    LevelRecord& r = game.level_set[7];
    for (int i = 0; i < BOARD_SIZE; ++i) r.goal_field[i] = static_cast<TileId>(i % 72);
    std::memcpy(game.board, r.goal_field, BOARD_SIZE);
    EXPECT_TRUE(board_matches_goal(7));
    EXPECT_FALSE(board_matches_goal(8));
    for (int i = 0; i < BOARD_SIZE; ++i) {
        game.board[i] = static_cast<TileId>(game.board[i] + 1);
        EXPECT_FALSE(board_matches_goal(7)) << "cell " << i;
        // Puts the cell back so that each round differs from the goal in exactly one place;
        // otherwise a cell the comparison skips would be hidden by those changed before it.
        game.board[i] = r.goal_field[i];
    }
    EXPECT_TRUE(board_matches_goal(7));
}

TEST_F(LevelSetTest, StartFieldEqualToGoalIsSolvedAtOnce) {
    LevelRecord& r = game.level_set[2];
    for (int i = 0; i < BOARD_SIZE; ++i) r.goal_field[i] = r.start_field[i] = static_cast<TileId>(i);
    load_start_field(2);
    EXPECT_TRUE(board_matches_goal(2));
    EXPECT_EQ(game.moves, 0);
}

// The level-set file, read and written through the headless machine in a
// directory of the test's own.
class LevelFileTest : public LevelSetTest {
protected:
    void SetUp() override {
        LevelSetTest::SetUp();
        headless_reset();
        dir_ = make_scratch_dir("zeltox-levels");
        // A fatal failure in SetUp keeps gtest from running the test body, which with an empty
        // path would read and write in the current directory.
        ASSERT_FALSE(dir_.empty());
        headless_set_dir(dir_.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) { write_bytes(dir_ / name, bytes); }
    std::vector<uint8_t> read(const std::string& name) { return read_bytes(dir_ / name); }
    // Points into the live set, not at a copy; tests that need the earlier bytes put them in a
    // vector before calling the routine.
    static const uint8_t* set_bytes() { return reinterpret_cast<const uint8_t*>(game.level_set); }

    std::filesystem::path dir_;
};

// Bytes of a file image: a pattern, with record `complete` made complete.
std::vector<uint8_t> image(size_t size, int complete) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 3) % 251);
    for (int r = 0; r < LEVEL_COUNT; ++r) {
        size_t at = static_cast<size_t>(r) * LEVEL_RECORD_SIZE;
        // A record is touched only if its limit byte, at offset 5, is inside the image. In 1000
        // bytes record 7 starts at 945 and still qualifies; in a one-byte image record 0 keeps its
        // pattern byte 3.
        if (at + 5 < size) bytes[at] = 0;  // incomplete unless chosen
        if (r == complete && at + 5 < size) {
            bytes[at] = 2;
            bytes[at + 5] = 9;
        }
    }
    return bytes;
}

TEST_F(LevelFileTest, ReadsUpToTheSetSizeAndKeepsWhatAShortFileLacks) {
    struct Case {
        const char* name;
        size_t size;
        int complete;
        uint16_t last_level;
    };
    const std::vector<Case> cases = {
        {"exact", LEVEL_SET_SIZE, 120, 120},
        {"long", LEVEL_SET_SIZE + 500, 149, 149},
        {"short", 1000, 3, 3},
        {"one byte", 1, -1, 0},
        {"empty", 0, -1, 0},
    };
    for (const Case& c : cases) {
        std::memset(&game, 0, sizeof game);
        // Non-zero bytes the file must replace, with no complete record.
        std::memset(game.level_set, 0xAB, sizeof game.level_set);
        // The 0xAB fill gives each record a first symbol, so only a zero limit keeps it
        // incomplete. Otherwise the short file would end with last level 149 and not 3.
        for (auto& r : game.level_set) r.move_limit = 0;
        std::vector<uint8_t> before(set_bytes(), set_bytes() + LEVEL_SET_SIZE);
        std::vector<uint8_t> bytes = image(c.size, c.complete);
        write("VIDUVI.LEV", bytes);
        load_level_set("VIDUVI.LEV");
        size_t used = std::min(c.size, static_cast<size_t>(LEVEL_SET_SIZE));
        // An empty vector may return a null pointer from data(), which memcmp must not be given
        // even for length 0.
        if (used > 0) {
            EXPECT_EQ(0, std::memcmp(set_bytes(), bytes.data(), used)) << c.name;
        }
        EXPECT_EQ(0, std::memcmp(set_bytes() + used, before.data() + used, LEVEL_SET_SIZE - used)) << c.name;
        EXPECT_EQ(game.last_level, c.last_level) << c.name;
    }
}

TEST_F(LevelFileTest, MissingFileChangesNothingButStillFindsTheLastLevel) {
    make_complete(33);
    game.level_set[40].start_field[3] = 5;
    load_level_set("VIDUVI.LEV");
    EXPECT_EQ(game.last_level, 33);
    EXPECT_EQ(game.level_set[40].start_field[3], 5);
    // Unchanged data alone would also fit a load that did nothing; the trace shows that the file
    // was asked for.
    EXPECT_NE(headless_trace().find("missing VIDUVI.LEV"), std::string::npos);
}

TEST_F(LevelFileTest, HostileBytesLoadAndPlayWithoutHarm) {
    // Every byte 0xFF: tiles 255, symbols 255, limits 255, all complete.
    write("VIDUVI.LEV", std::vector<uint8_t>(LEVEL_SET_SIZE, 0xFF));
    load_level_set("VIDUVI.LEV");
    EXPECT_EQ(game.last_level, 149);
    load_start_field(149);
    // The tile byte must arrive as 255 and not turn into -1 on its way into the held tile.
    EXPECT_EQ(game.current_tile, 255);
    EXPECT_TRUE(board_matches_goal(149));
}

TEST_F(LevelFileTest, SaveWritesTheWholeSetAndLoadingGivesItBack) {
    for (int i = 0; i < LEVEL_SET_SIZE; ++i)
        reinterpret_cast<uint8_t*>(game.level_set)[i] = static_cast<uint8_t>(i * 31 + 1);
    std::vector<uint8_t> saved(set_bytes(), set_bytes() + LEVEL_SET_SIZE);
    save_level_set("VIDUVI.LEV");
    EXPECT_EQ(read("VIDUVI.LEV"), saved);
    EXPECT_NE(headless_trace().find("write VIDUVI.LEV 20250"), std::string::npos);
    // Clears the set so that the bytes compared below can only have come from the file.
    std::memset(game.level_set, 0, sizeof game.level_set);
    load_level_set("VIDUVI.LEV");
    EXPECT_EQ(0, std::memcmp(set_bytes(), saved.data(), LEVEL_SET_SIZE));
}

TEST_F(LevelFileTest, SaveThatCannotWriteLeavesFileAndSetAlone) {
    // A file with the same last name part shows whether a refused path is shortened and written
    // here all the same.
    write("VIDUVI.LEV", {1, 2, 3});
    make_complete(8);
    std::vector<uint8_t> before(set_bytes(), set_bytes() + LEVEL_SET_SIZE);
    save_level_set("../VIDUVI.LEV");  // refused by the machine
    EXPECT_EQ(read("VIDUVI.LEV"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(0, std::memcmp(set_bytes(), before.data(), LEVEL_SET_SIZE));
}

}  // namespace
