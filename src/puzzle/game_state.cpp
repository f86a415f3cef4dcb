// The game-wide state and the two helpers every part of a game reads it by.
#include "puzzle/game_state.h"

GameState game;

const LevelRecord& current_record() {
    static const LevelRecord none{};
    return game.level < LEVEL_COUNT ? game.level_set[game.level] : none;
}

void add_score(int64_t points) {
    game.score = static_cast<int32_t>(static_cast<uint32_t>(game.score) + static_cast<uint32_t>(points));
}
