// How the level set is made, open to the tests: every level's goal field
// and the pushes recorded from it.
#pragma once
#include <cstdint>
#include <vector>

// Levels 0..FORGE_LEVEL_COUNT-1 are complete; the other records stay zero.
constexpr int FORGE_LEVEL_COUNT = 100;

// One recorded push: side as the game's PushSide (1 right, 2 bottom,
// 3 left, 4 top), line = the row (sides 1, 3) or column (sides 2, 4), 1..6.
struct LevelPush {
    uint8_t side;
    uint8_t line;
};

// The pushes the start field of a level was recorded with, in order;
// empty for a level outside 0..FORGE_LEVEL_COUNT-1.
std::vector<LevelPush> forge_level_pushes(int level);

// Number of pushes recorded for a level: 2 for the first, rising to the
// last; the move limit is this plus 4.
int forge_level_push_count(int level);

// Writes the 64-byte goal field of a level (border cells 0).
void forge_level_goal(int level, uint8_t* goal);

// The tile families that remove one another in the bonus games; a motif
// takes its colours from them so related tiles sit together.
constexpr int TILE_FAMILY_COUNT = 12;
struct TileFamily {
    int size;
    uint8_t tiles[10];
};
extern const TileFamily TILE_FAMILIES[TILE_FAMILY_COUNT];

// Small deterministic generator (splitmix64), so the set is the same on
// every run and every machine.
struct LevelRng {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1; n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};
