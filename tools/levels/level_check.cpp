// The checks of `zeltox-levels check`.
#include "level_check.h"
#include "puzzle/level_set.h"

#include <cstring>

namespace {

// Looks for faults in a set of levels and words each one as text with its level number.
// check_level_set walks the records, skips the empty ones, and hands the others to helpers that
// append to one shared list, so the problems come out in level order. level_set_refusal builds on
// it to judge raw bytes: first their length, then the problems, then whether a complete level
// exists. Cells are numbered column by column, eight to a column, so cell 10 is column 1, row 2;
// the outer ring is the border, where tiles never move.
bool is_border(int cell) {
    const int col = cell / 8, row = cell % 8;
    return col == 0 || col == 7 || row == 0 || row == 7;
}

// Values 1 to 5 become A to E, 0 becomes a dash, and others are written as numbers so that a bad
// code can still be read: 1, 0, 7 gives "A - 7".
std::string code_text(const uint8_t* code) {
    std::string s;
    for (int i = 0; i < CODE_LENGTH; ++i) {
        if (i) s += ' ';
        const uint8_t v = code[i];
        s += v == 0 ? std::string("-") : v <= 5 ? std::string(1, static_cast<char>('A' + v - 1)) : std::to_string(v);
    }
    return s;
}

// The tile in the hand counts as well as the two fields.
bool has_tiles(const LevelRecord& r) {
    for (int c = 0; c < BOARD_SIZE; ++c)
        if (r.goal_field[c] != 0 || r.start_field[c] != 0) return true;
    return r.start_tile != 0;
}

void check_code(const LevelRecord& r, int level, std::vector<LevelProblem>& out) {
    bool gap = false, seen_empty = false, bad = false;
    // Empty slots at the end are fine: 1 2 0 has no gap, 1 0 2 has one. A value above 5 after an
    // empty slot sets both flags and gives two problems.
    for (int i = 0; i < CODE_LENGTH; ++i) {
        if (r.code[i] == 0)
            seen_empty = true;
        else if (seen_empty)
            gap = true;
        if (r.code[i] > 5) bad = true;
    }
    // Symbols fill the entry slots from the left, so a code with an empty
    // slot before a symbol can never be typed in.
    if (gap) out.push_back({level, "code " + code_text(r.code) + " has a gap: it cannot be entered"});
    if (bad) out.push_back({level, "code " + code_text(r.code) + " holds a value that is no symbol (1..5)"});
}

// An empty cell holds 0 and passes. Each bad cell is reported on its own, so one record can add
// many problems.
void check_tiles(const LevelRecord& r, int level, std::vector<LevelProblem>& out) {
    struct Field {
        const char* name;
        const uint8_t* cells;
    };
    const Field fields[] = {{"goal", r.goal_field}, {"start", r.start_field}};
    for (const Field& f : fields) {
        for (int c = 0; c < BOARD_SIZE; ++c) {
            if (f.cells[c] <= TILE_KIND_COUNT) continue;
            out.push_back({level, std::string(f.name) + " cell " + std::to_string(c / 8) + " " + std::to_string(c % 8) +
                                      " holds " + std::to_string(f.cells[c]) + ", not a tile 1..71"});
        }
    }
    if (r.start_tile > TILE_KIND_COUNT)
        out.push_back({level, "start tile " + std::to_string(r.start_tile) + " is not a tile 1..71"});
}

// The tiles a level can ever hold are those of its start (board and hand):
// pushes only move them. The goal must be made of them with one left over
// for the hand, and border cells are never pushed, so they must agree.
void check_solvable(const LevelRecord& r, int level, std::vector<LevelProblem>& out) {
    // One differing border cell settles the matter, so the check stops there. Past this loop the
    // borders are equal and can be left out of the count.
    for (int c = 0; c < BOARD_SIZE; ++c) {
        if (is_border(c) && r.goal_field[c] != r.start_field[c]) {
            out.push_back({level, "border cell " + std::to_string(c / 8) + " " + std::to_string(c % 8) +
                                      " differs between goal and start: the level can never be solved"});
            return;
        }
    }
    // One counter for each value a byte can hold, so a value that is no tile still indexes inside
    // the array. Empty cells are counted too, as value 0.
    int count[256] = {};
    for (int c = 0; c < BOARD_SIZE; ++c)
        if (!is_border(c)) {
            ++count[r.start_field[c]];
            --count[r.goal_field[c]];
        }
    // The held tile can end up on the board. If the goal needs three of a tile and the board
    // starts with two, holding a third gives 2 - 3 + 1 = 0, which is enough; holding another tile
    // leaves -1.
    ++count[r.start_tile];
    for (int v = 0; v < 256; ++v) {
        if (count[v] < 0) {
            out.push_back({level, "the goal needs tile " + std::to_string(v) +
                                      " more often than the start holds it: the level can never be solved"});
            return;
        }
    }
}

}  // namespace

int complete_level_count(const LevelSetImage& set) {
    int complete = 0;
    for (const LevelRecord& r : set.records) complete += level_is_complete(r);
    return complete;
}

std::string level_set_refusal(const uint8_t* bytes, size_t size) {
    // The length comes first because level_set_from_bytes would quietly cut or pad bytes of
    // another length.
    if (size != static_cast<size_t>(LEVEL_SET_SIZE))
        return std::to_string(size) + " bytes, not the " + std::to_string(LEVEL_SET_SIZE) + " of a level set";
    const LevelSetImage set = level_set_from_bytes(bytes, size);
    const std::vector<LevelProblem> problems = check_level_set(set);
    // With three problems the text gives the first one and ends in "(and 2 more)".
    if (!problems.empty())
        return "level " + std::to_string(problems[0].level) + ": " + problems[0].text +
               (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "");
    // A set of nothing but empty records gets this far, since check_level_set skips them all.
    return complete_level_count(set) == 0 ? NO_COMPLETE_LEVEL : "";
}

std::vector<LevelProblem> check_level_set(const LevelSetImage& set) {
    std::vector<LevelProblem> out;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const LevelRecord& r = set.records[i];
        if (record_is_empty(r)) continue;
        if (level_is_complete(r)) {
            // Only earlier levels are searched, and the first match ends the search. If levels 3,
            // 7 and 9 share a code, 7 and 9 each name level 3, and level 3 itself is not reported.
            for (int j = 0; j < i; ++j) {
                const LevelRecord& o = set.records[j];
                if (level_is_complete(o) && std::memcmp(o.code, r.code, CODE_LENGTH) == 0) {
                    out.push_back({i, "code " + code_text(r.code) + " is also level " + std::to_string(j) +
                                          "'s; the pass-code search finds level " + std::to_string(j)});
                    break;
                }
            }
            if (std::memcmp(r.start_field, r.goal_field, BOARD_SIZE) == 0)
                out.push_back({i, "the start field already matches the goal"});
        }
        // A record without tiles, such as one holding only a code, is not reported for a zero
        // limit.
        if (r.move_limit == 0 && has_tiles(r))
            out.push_back({i, "move limit 0 on a level with tiles: it counts as incomplete (no start field recorded)"});
        // These three also run on incomplete levels, so a half-filled record is checked as well.
        check_code(r, i, out);
        check_tiles(r, i, out);
        check_solvable(r, i, out);
    }
    return out;
}
