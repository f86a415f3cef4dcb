// Tiles, boards, level records, the level set and the game-wide state.
#pragma once
#include <cstdint>

using TileId = uint8_t;  // 0 = empty, 1..71 tile kinds

constexpr int TILE_KIND_COUNT = 71;
constexpr int TILE_WIDTH = 31;
constexpr int TILE_HEIGHT = 24;
constexpr int TILE_ROW_PITCH = 25;
constexpr int BOARD_SIZE = 64;  // 8 x 8, cell (col, row) at col * 8 + row
constexpr int CODE_LENGTH = 5;
constexpr int LEVEL_COUNT = 150;
constexpr int LEVEL_RECORD_SIZE = 135;
constexpr int LEVEL_SET_SIZE = LEVEL_COUNT * LEVEL_RECORD_SIZE;  // 20250
constexpr int REFILL_QUEUE_CAPACITY = 100;

using Board = TileId[BOARD_SIZE];

constexpr int cell_index(int col, int row) { return col * 8 + row; }

struct LevelRecord {
    uint8_t code[CODE_LENGTH];  // 0 = no symbol, 1..5
    uint8_t move_limit;         // 0 = no start field recorded
    uint8_t start_tile;
    Board goal_field;
    Board start_field;
};
static_assert(sizeof(LevelRecord) == LEVEL_RECORD_SIZE, "record layout is the file's");

struct GameState {
    Board board;
    LevelRecord level_set[LEVEL_COUNT];
    uint8_t level;
    uint16_t last_level;
    int16_t current_tile;
    int16_t moves;
    int32_t score;
    int32_t best_score;
    uint8_t push_side;
    int16_t push_col;
    int16_t push_row;
    uint8_t entered_code[CODE_LENGTH];
    uint8_t bonus_game;
    uint8_t bonus_none;
    uint8_t bonus_hard;
    uint8_t thumbnail_shown;
    uint8_t task_shown;
    uint8_t task_typed;
    uint8_t music_track;
    uint8_t recording_start_field;
    uint8_t testing_level;
    uint8_t goal_changed;
    TileId refill_queue[REFILL_QUEUE_CAPACITY + 1];  // positions 1..100; [0] unused
    uint8_t refill_queue_count;
    uint16_t refill_count;
    uint8_t refill_due;
};

// The one game in progress; every part of the game reads and writes it.
extern GameState game;

// The record of game.level, or an empty record when the level lies outside
// the set; used by the task screen and the level result.
const LevelRecord& current_record();

// Adds points to game.score, which is a 32-bit counter and wraps instead of
// overflowing; used by the level result and the bonus games' matching.
void add_score(int64_t points);
