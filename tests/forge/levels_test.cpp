// The forged level set, checked against the game's own rules: its records,
// its pass codes, and every level solved with the game's push_tile by
// undoing the recorded pushes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "forge.h"
#include "levels.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/push.h"

namespace {

const Bytes& level_bytes() {
    static const Bytes set = forge_level_set();
    return set;
}

LevelRecord record(int level) {
    LevelRecord r;
    std::memcpy(&r, level_bytes().data() + level * LEVEL_RECORD_SIZE, LEVEL_RECORD_SIZE);
    return r;
}

// The game's push of the held tile from side into line.
void game_push(uint8_t side, uint8_t line) {
    game.push_side = side;
    const bool row = side == PUSH_RIGHT || side == PUSH_LEFT;
    game.push_row = row ? line : 0;
    game.push_col = row ? 0 : line;
    push_tile();
}

uint8_t opposite(uint8_t side) {
    switch (side) {
    case PUSH_RIGHT: return PUSH_LEFT;
    case PUSH_LEFT: return PUSH_RIGHT;
    case PUSH_TOP: return PUSH_BOTTOM;
    case PUSH_BOTTOM: return PUSH_TOP;
    }
    return PUSH_NONE;
}

void load_set_into_game() {
    ASSERT_EQ(level_bytes().size(), static_cast<size_t>(LEVEL_SET_SIZE));
    std::memcpy(game.level_set, level_bytes().data(), LEVEL_SET_SIZE);
}

bool is_border(int cell) {
    const int col = cell / 8, row = cell % 8;
    return col == 0 || col == 7 || row == 0 || row == 7;
}

TEST(ForgeLevelSet, RecordsAreCompleteAndWellFormed) {
    ASSERT_EQ(level_bytes().size(), static_cast<size_t>(LEVEL_SET_SIZE));
    ASSERT_GE(FORGE_LEVEL_COUNT, 100);
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        const LevelRecord r = record(level);
        EXPECT_TRUE(level_is_complete(r));
        for (uint8_t symbol : r.code) {
            EXPECT_GE(symbol, 1);
            EXPECT_LE(symbol, 5);
        }
        EXPECT_EQ(r.move_limit, forge_level_pushes(level).size() + 4);
        EXPECT_GE(r.start_tile, 1) << "the player starts with a tile in hand";
        EXPECT_LE(r.start_tile, TILE_KIND_COUNT);
        std::set<uint8_t> kinds;  // 0 counts: a shape on an empty board
        for (int cell = 0; cell < BOARD_SIZE; ++cell) {
            EXPECT_LE(r.goal_field[cell], TILE_KIND_COUNT);
            EXPECT_LE(r.start_field[cell], TILE_KIND_COUNT);
            if (is_border(cell)) {
                EXPECT_EQ(r.goal_field[cell], 0) << "border cell " << cell;
                EXPECT_EQ(r.start_field[cell], 0) << "border cell " << cell;
            } else {
                kinds.insert(r.goal_field[cell]);
            }
        }
        // A picture or pattern: a few tile kinds, not one, not a jumble.
        EXPECT_GE(kinds.size(), 2u);
        EXPECT_LE(kinds.size(), 4u);
        uint8_t goal[BOARD_SIZE];
        forge_level_goal(level, goal);
        EXPECT_EQ(std::memcmp(goal, r.goal_field, BOARD_SIZE), 0);
    }
    // Beyond the last level every record is zero, so find_last_level stops there.
    for (int i = FORGE_LEVEL_COUNT * LEVEL_RECORD_SIZE; i < LEVEL_SET_SIZE; ++i)
        ASSERT_EQ(level_bytes()[i], 0) << "byte " << i;
}

TEST(ForgeLevelSet, LastLevelAndCodesAsTheGameSeesThem) {
    load_set_into_game();
    game.last_level = 0;
    find_last_level();
    EXPECT_EQ(game.last_level, FORGE_LEVEL_COUNT - 1);

    std::set<std::array<uint8_t, CODE_LENGTH>> codes;
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) {
        std::array<uint8_t, CODE_LENGTH> code;
        std::memcpy(code.data(), record(level).code, CODE_LENGTH);
        EXPECT_TRUE(codes.insert(code).second) << "level " << level << " repeats a pass code";
    }
}

TEST(ForgeLevelSet, DifficultyRisesFromTwoPushesToTwentyFive) {
    ASSERT_EQ(forge_level_pushes(0).size(), 2u);
    EXPECT_GE(forge_level_pushes(FORGE_LEVEL_COUNT - 1).size(), 25u);
    for (int level = 1; level < FORGE_LEVEL_COUNT; ++level)
        EXPECT_GE(forge_level_pushes(level).size(), forge_level_pushes(level - 1).size()) << "level " << level;
    EXPECT_TRUE(forge_level_pushes(-1).empty());
    EXPECT_TRUE(forge_level_pushes(FORGE_LEVEL_COUNT).empty());
}

// Recording as the editor does: goal field, empty hand, the pushes; the
// result must be the stored start field and start tile. No push undoes the
// one before it, and no board-and-hand state comes round twice (a loop in
// the recording would only waste moves of the limit).
TEST(ForgeLevelSet, StartFieldsAreRecordedFromTheGoalField) {
    load_set_into_game();
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        const LevelRecord r = record(level);
        const auto pushes = forge_level_pushes(level);
        std::memcpy(game.board, r.goal_field, BOARD_SIZE);
        game.current_tile = 0;
        std::vector<std::array<uint8_t, BOARD_SIZE + 1>> seen;
        auto remember = [&seen] {
            std::array<uint8_t, BOARD_SIZE + 1> state;
            std::memcpy(state.data(), game.board, BOARD_SIZE);
            state[BOARD_SIZE] = static_cast<uint8_t>(game.current_tile);
            for (const auto& old : seen) EXPECT_NE(old, state) << "state repeats after " << seen.size();
            seen.push_back(state);
        };
        remember();
        for (size_t i = 0; i < pushes.size(); ++i) {
            ASSERT_GE(pushes[i].side, PUSH_RIGHT);
            ASSERT_LE(pushes[i].side, PUSH_TOP);
            ASSERT_GE(pushes[i].line, 1);
            ASSERT_LE(pushes[i].line, 6);
            if (i > 0) {
                EXPECT_FALSE(pushes[i].line == pushes[i - 1].line && pushes[i].side == opposite(pushes[i - 1].side))
                    << "push " << i << " undoes the one before";
            }
            game_push(pushes[i].side, pushes[i].line);
            remember();
        }
        EXPECT_EQ(std::memcmp(game.board, r.start_field, BOARD_SIZE), 0);
        EXPECT_EQ(game.current_tile, r.start_tile);
    }
}

// Played from the start field: not solved there nor one push away, and
// solved by the inverse pushes (the opposite side, same line, the tile just
// handed over) in reverse order, within the move limit.
TEST(ForgeLevelSet, EveryLevelIsSolvedByUndoingItsPushesWithinTheLimit) {
    load_set_into_game();
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        const auto lv = static_cast<uint8_t>(level);
        load_start_field(lv);
        ASSERT_FALSE(board_matches_goal(lv)) << "solved at its start";
        Board start;
        std::memcpy(start, game.board, BOARD_SIZE);
        const int16_t start_tile = game.current_tile;
        for (uint8_t side = PUSH_RIGHT; side <= PUSH_TOP; ++side)
            for (uint8_t line = 1; line <= 6; ++line) {
                std::memcpy(game.board, start, BOARD_SIZE);
                game.current_tile = start_tile;
                game_push(side, line);
                EXPECT_FALSE(board_matches_goal(lv)) << "solved by one push " << int(side) << "/" << int(line);
            }

        load_start_field(lv);
        const auto pushes = forge_level_pushes(level);
        int moves = 0;
        for (size_t i = pushes.size(); i-- > 0;) {
            EXPECT_FALSE(board_matches_goal(lv)) << "solved early, after " << moves;
            game_push(opposite(pushes[i].side), pushes[i].line);
            ++moves;
        }
        EXPECT_TRUE(board_matches_goal(lv));
        EXPECT_EQ(game.current_tile, 0) << "undoing everything gives back the empty hand";
        EXPECT_LE(moves, game.level_set[level].move_limit);
    }
}

}  // namespace
