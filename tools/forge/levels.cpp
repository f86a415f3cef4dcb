// Level set VIDUVI.LEV: start fields recorded the way the editor records
// them. From the goal field with an empty hand a number of pushes is made;
// the board then is the start field, the tile held the start tile, and the
// move limit the pushes plus 4. Undoing the pushes in reverse order solves
// every level within its limit.
#include "levels.h"
#include "forge.h"

#include <array>
#include <cstring>

namespace {

constexpr int RECORD_SIZE = 135;
constexpr int RECORD_COUNT = 150;

struct State {
    std::array<uint8_t, 64> board;
    uint8_t hand;
    bool operator==(const State&) const = default;
};

// The game's push: the held tile enters the line at the side pushed from,
// every tile moves on by one cell, the tile at the far end becomes the hand.
void apply(State& s, LevelPush p) {
    auto at = [&s](int col, int row) -> uint8_t& { return s.board[col * 8 + row]; };
    const int k = p.line;
    uint8_t out = 0;
    switch (p.side) {
    case 1:
        out = at(1, k);
        for (int i = 1; i <= 5; ++i) at(i, k) = at(i + 1, k);
        at(6, k) = s.hand;
        break;
    case 2:
        out = at(k, 1);
        for (int i = 1; i <= 5; ++i) at(k, i) = at(k, i + 1);
        at(k, 6) = s.hand;
        break;
    case 3:
        out = at(6, k);
        for (int i = 6; i >= 2; --i) at(i, k) = at(i - 1, k);
        at(1, k) = s.hand;
        break;
    case 4:
        out = at(k, 6);
        for (int i = 6; i >= 2; --i) at(k, i) = at(k, i - 1);
        at(k, 1) = s.hand;
        break;
    default: return;
    }
    s.hand = out;
}

uint8_t opposite(uint8_t side) { return static_cast<uint8_t>(side > 2 ? side - 2 : side + 2); }

bool undoes(LevelPush a, LevelPush b) { return a.line == b.line && b.side == opposite(a.side); }

// True when some sequence of at most depth pushes turns s's board into goal.
bool solvable_within(const State& s, const std::array<uint8_t, 64>& goal, int depth, LevelPush last) {
    if (s.board == goal) return true;
    if (depth == 0) return false;
    for (uint8_t side = 1; side <= 4; ++side)
        for (uint8_t line = 1; line <= 6; ++line) {
            const LevelPush p{side, line};
            if (last.side != 0 && undoes(last, p)) continue;  // never on a shortest path
            State next = s;
            apply(next, p);
            if (next == s) continue;
            if (solvable_within(next, goal, depth - 1, p)) return true;
        }
    return false;
}

struct Plan {
    std::array<uint8_t, 64> goal;
    std::vector<LevelPush> pushes;
    State start;
};

// One try at recording n pushes; false when it ran into a dead end or the
// result would be too easy.
bool record(const std::array<uint8_t, 64>& goal, int n, LevelRng& rng, Plan& plan) {
    State s{goal, 0};
    std::vector<State> seen{s};
    plan.pushes.clear();
    for (int i = 0; i < n; ++i) {
        LevelPush options[24];
        int weights[24];
        int count = 0, total = 0;
        for (uint8_t side = 1; side <= 4; ++side)
            for (uint8_t line = 1; line <= 6; ++line) {
                const LevelPush p{side, line};
                const int m = static_cast<int>(plan.pushes.size());
                if (m >= 1 && undoes(plan.pushes[m - 1], p)) continue;
                // A third push of the same line from the same side starts
                // walking the line round (seven of them change nothing).
                if (m >= 2 && plan.pushes[m - 1].side == side && plan.pushes[m - 1].line == line &&
                    plan.pushes[m - 2].side == side && plan.pushes[m - 2].line == line)
                    continue;
                State next = s;
                apply(next, p);
                bool repeat = false;
                for (const State& old : seen) repeat = repeat || old == next;
                if (repeat) continue;
                int changed = next.hand != s.hand;
                for (int c = 0; c < 64; ++c) changed += next.board[c] != s.board[c];
                int w = changed * changed;
                // Spread the scramble: the same line again is less likely.
                if (m >= 1 && plan.pushes[m - 1].line == line && (plan.pushes[m - 1].side % 2) == (side % 2))
                    w = w / 4 + 1;
                options[count] = p;
                weights[count] = w;
                total += w;
                ++count;
            }
        if (count == 0) return false;
        int pick = rng.below(total);
        int chosen = 0;
        while (pick >= weights[chosen]) pick -= weights[chosen++];
        apply(s, options[chosen]);
        plan.pushes.push_back(options[chosen]);
        seen.push_back(s);
    }
    // The player must hold a tile at the start and must not find the board
    // solved or solvable by a shortcut of a few pushes.
    if (s.hand == 0 || s.board == goal) return false;
    const int shortcut = n - 1 < 3 ? n - 1 : 3;
    if (solvable_within(s, goal, shortcut, LevelPush{0, 0})) return false;
    plan.start = s;
    return true;
}

Plan make_plan(int level) {
    Plan plan{};
    forge_level_goal(level, plan.goal.data());
    const int n = forge_level_push_count(level);
    // Every level of the set succeeds within a few tries; the bound only
    // keeps a future change of the motifs from hanging the forge (the
    // tests then see the broken level).
    for (uint64_t attempt = 0; attempt < 10000; ++attempt) {
        LevelRng rng{0xC0FFEE00ull + static_cast<uint64_t>(level) * 1000003u + attempt * 7u};
        if (record(plan.goal, n, rng, plan)) return plan;
    }
    return plan;
}

const std::vector<Plan>& plans() {
    static const std::vector<Plan> all = [] {
        std::vector<Plan> v;
        for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) v.push_back(make_plan(level));
        return v;
    }();
    return all;
}

// Five symbols 1..5 per level, all codes different.
std::vector<std::array<uint8_t, 5>> pass_codes() {
    std::vector<std::array<uint8_t, 5>> codes;
    LevelRng rng{0xC0DE5ull};
    while (static_cast<int>(codes.size()) < FORGE_LEVEL_COUNT) {
        std::array<uint8_t, 5> code{};
        for (auto& symbol : code) symbol = static_cast<uint8_t>(1 + rng.below(5));
        bool taken = false;
        for (const auto& other : codes) taken = taken || other == code;
        if (!taken) codes.push_back(code);
    }
    return codes;
}

}  // namespace

int forge_level_push_count(int level) {
    if (level < 0 || level >= FORGE_LEVEL_COUNT) return 0;
    // 2 at the first level, 28 at the last, rising a little faster at the
    // end: a linear part plus a quadratic part.
    const int span = FORGE_LEVEL_COUNT - 1;
    return 2 + (13 * level * span + 13 * level * level + span * span / 2) / (span * span);
}

std::vector<LevelPush> forge_level_pushes(int level) {
    if (level < 0 || level >= FORGE_LEVEL_COUNT) return {};
    return plans()[level].pushes;
}

Bytes forge_level_set() {
    Bytes set(RECORD_SIZE * RECORD_COUNT, 0);
    const auto codes = pass_codes();
    for (int level = 0; level < FORGE_LEVEL_COUNT; ++level) {
        const Plan& plan = plans()[level];
        uint8_t* record = set.data() + level * RECORD_SIZE;
        std::memcpy(record, codes[level].data(), 5);
        record[5] = static_cast<uint8_t>((plan.pushes.size() + 4) % 256);
        record[6] = plan.start.hand;
        std::memcpy(record + 7, plan.goal.data(), 64);
        std::memcpy(record + 71, plan.start.board.data(), 64);
    }
    return set;
}
