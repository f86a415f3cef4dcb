// Shared by the level-tool tests: level records built by pushes, the
// forged set, and runs of the zeltox-levels binary.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "forge.h"
#include "level_file.h"
#include "puzzle/push.h"
#include "solver.h"

namespace levels_test {

// A level recorded the editor's way: from goal with hand `hand`, these
// pushes give the start; the limit is the pushes plus 4.
inline LevelRecord recorded_level(const Board& goal, TileId hand, const std::vector<SolverPush>& pushes) {
    LevelRecord r{};
    const uint8_t code[CODE_LENGTH] = {1, 2, 3, 4, 5};
    std::memcpy(r.code, code, CODE_LENGTH);
    std::memcpy(r.goal_field, goal, BOARD_SIZE);
    std::memcpy(r.start_field, goal, BOARD_SIZE);
    int held = hand;
    for (SolverPush p : pushes) held = push_into(r.start_field, p.side, p.line, static_cast<TileId>(held));
    r.start_tile = static_cast<TileId>(held);
    r.move_limit = static_cast<uint8_t>(pushes.size() + 4);
    return r;
}

// A goal of 36 different tiles, 1..36 in reading order.
inline void distinct_goal(Board& goal) {
    std::memset(goal, 0, BOARD_SIZE);
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) goal[cell_index(col, row)] = static_cast<TileId>((row - 1) * 6 + col);
}

inline const LevelSetImage& forged_set() {
    static const LevelSetImage set = [] {
        const Bytes bytes = forge_level_set();
        return level_set_from_bytes(bytes.data(), bytes.size());
    }();
    return set;
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs zeltox-levels with args; standard input from in_path when given.
inline ToolRun run_levels(const std::vector<std::string>& args, const std::string& dir,
                          const std::string& in_path = "") {
    const std::string out_path = dir + "/tool.out", err_path = dir + "/tool.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!in_path.empty()) ::dup2(::open(in_path.c_str(), O_RDONLY), 0);
        std::vector<char*> argv{const_cast<char*>(ZELTOX_LEVELS_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ZELTOX_LEVELS_BIN, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ToolRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = e2e::slurp(out_path);
    r.err = e2e::slurp(err_path);
    return r;
}

}  // namespace levels_test
