// The level set and its file, and the small board operations that level
// play, the bonus games and the editor share.
#include "puzzle/level_set.h"

#include <cstring>

#include "platform/dos.h"

SheetPosition tile_sheet_position(TileId t) {
    // Any byte value maps to some position; values past 71 land below the
    // sheet and the blits skip those pixels.
    return {static_cast<int16_t>((t % 9) * TILE_WIDTH), static_cast<int16_t>((t / 9) * TILE_ROW_PITCH)};
}

bool level_is_complete(const LevelRecord& record) { return record.code[0] != 0 && record.move_limit != 0; }

void load_level_set(const char* name) {
    int handle = dos_open_read(name);
    if (handle >= 0) {
        // Read into a scratch copy so that only the bytes actually delivered
        // replace the set: a short file leaves the rest as it was.
        static uint8_t scratch[LEVEL_SET_SIZE];
        int32_t got = dos_read(handle, scratch, LEVEL_SET_SIZE);
        if (got > LEVEL_SET_SIZE) got = LEVEL_SET_SIZE;
        if (got > 0) std::memcpy(game.level_set, scratch, static_cast<size_t>(got));
        dos_close(handle);
    }
    find_last_level();
}

void save_level_set(const char* name) { dos_write_file(name, game.level_set, LEVEL_SET_SIZE); }

void find_last_level() {
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        if (level_is_complete(game.level_set[i])) game.last_level = static_cast<uint16_t>(i);
    }
}

void reset_board() {
    std::memset(game.board, 0, sizeof game.board);
    for (int i = 1; i <= REFILL_QUEUE_CAPACITY; ++i) game.refill_queue[i] = 0;
    game.refill_queue_count = 0;
    game.refill_count = 0;
    game.moves = 0;
}

void load_start_field(uint8_t level) {
    if (level >= LEVEL_COUNT) return;  // no such record
    const LevelRecord& record = game.level_set[level];
    std::memcpy(game.board, record.start_field, sizeof game.board);
    game.current_tile = record.start_tile;
    game.moves = 0;
}

bool board_matches_goal(uint8_t level) {
    if (level >= LEVEL_COUNT) return false;
    return std::memcmp(game.board, game.level_set[level].goal_field, sizeof game.board) == 0;
}
