// Shared by the journal tests: a forged data set in a sandbox, a session
// script that plays the first level through to the high-score table, and
// the journal's bytes read, parsed and changed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "forge.h"
#include "levels.h"
#include "platform/journal/journal.h"
#include "solver.h"
#include "support/file_bytes.h"

namespace journal_test {

using e2e::Bytes;

// The forged data set with a level set of level 0 alone and no high-score
// table, so one solved level ends the game and its score enters the table.
inline bool forge_one_level(const std::string& dir) {
    if (std::system((std::string(ZELTOX_FORGE_BIN) + " " + dir + " > /dev/null").c_str()) != 0) return false;
    Bytes set = forge_level_set();
    std::fill(set.begin() + LEVEL_RECORD_SIZE, set.end(), 0);
    write_bytes(dir + "/VIDUVI.LEV", set);
    return std::filesystem::remove(dir + "/QUENDA.DAT");
}

// The clicks that undo level 0's recorded pushes, last first.
inline std::string level0_solution() {
    std::string s;
    const std::vector<LevelPush> pushes = forge_level_pushes(0);
    for (auto it = pushes.rbegin(); it != pushes.rend(); ++it) {
        const uint8_t back = static_cast<uint8_t>(it->side > 2 ? it->side - 2 : it->side + 2);
        int x, y;
        push_click({back, it->line}, &x, &y);
        s += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return s;
}

// Title, empty pass code (level 0), the task, a still mouse on the play
// screen for idle_ms, the solution, the result, a name typed into the
// table, back to the title, quit, the table and the farewell: mouse, keys,
// time, files read and one written, and the game ends by itself.
inline std::string session_script(int idle_ms = 5000) {
    return "click 150 165\nclick 200 180\nclick 1 1\nwait " + std::to_string(idle_ms) + "\n" + level0_solution() +
           "click 1 1\ntype ZELTOX\nkey 13\nclick 200 180\nclick 250 165\nclick 200 180\nclick 1 1\n";
}

inline Journal parse_or_fail(const Bytes& bytes) {
    Journal j;
    std::string error;
    EXPECT_TRUE(journal_parse(bytes.data(), bytes.size(), &j, &error)) << error;
    return j;
}

}  // namespace journal_test
