// zeltox-bench: the headless figures of make bench, measured on the built
// runner (a child process, as a player or a script would start it).
//
//   zeltox-bench game    --headless BIN --data DIR [--runs N]
//   zeltox-bench startup --headless BIN --data DIR [--runs N]
//
// game: a whole scripted game on a copy of the data set whose thirty
// levels are one push (or three, for the hard bonus) from their goal:
// title, pass code, thirty tasks, results and both bonus games, the
// high-score table with a name, quit. Prints virtual time / wall time,
// without and with --audio-out. startup: the runner from
// exec to its first input read, which the title makes after drawing its
// first frame. Each prints the median of N runs as one line
// "figure | value | detail".
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/read_file.h"
#include "puzzle/game_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int LEVELS = 30;

// A run's output file; empty when missing.
std::string slurp(const fs::path& p) {
    std::vector<uint8_t> bytes;
    if (!read_regular_file(p.string(), 1u << 30, &bytes, nullptr)) return {};
    return std::string(bytes.begin(), bytes.end());
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Thirty complete levels, each all of one tile but a stray one at the left
// end of row 1; held the goal's tile; the move limit 1.
std::string bench_levels() {
    std::string b(LEVEL_SET_SIZE, '\0');
    for (int r = 0; r < LEVELS; ++r) {
        LevelRecord rec{};
        for (int i = 0; i < CODE_LENGTH; ++i) rec.code[i] = static_cast<uint8_t>(1 + (r + i) % 5);
        rec.move_limit = 1;
        const TileId tile = static_cast<TileId>(3 + 7 * r);
        rec.start_tile = tile;
        for (int c = 1; c <= 6; ++c)
            for (int w = 1; w <= 6; ++w) rec.goal_field[cell_index(c, w)] = rec.start_field[cell_index(c, w)] = tile;
        rec.start_field[cell_index(1, 1)] = static_cast<TileId>(tile + 1);
        std::memcpy(b.data() + static_cast<size_t>(r) * LEVEL_RECORD_SIZE, &rec, LEVEL_RECORD_SIZE);
    }
    return b;
}

const std::string ANY = "click 1 1\n";
const std::string OK = "click 200 180\n";

// Even levels by the one solving push (easy bonus), odd ones two pushes
// over the limit (hard bonus); each bonus game waited in and ended with its
// button (the hard one shows its result). The last level ends the game
// without a bonus: its result, then the table asks for the name.
std::string bench_script() {
    std::string s = "click 150 165\n" + OK;
    for (int r = 0; r < LEVELS; ++r) {
        s += ANY;  // the task
        s += r % 2 == 0 ? "click 205 10\n" : "click 4 10\nclick 205 10\nclick 205 10\n";
        s += ANY;  // the result
        if (r == LEVELS - 1) break;
        s += ANY;  // the reveal of the bonus game
        s += "wait 4000\nclick 250 190\n";
        if (r % 2 == 1) s += ANY;
    }
    s += "type bench\nkey 13\n" + OK + "click 250 165\n" + OK + ANY;
    return s;
}

struct Run {
    int status = -1;
    double wall_s = 0;
};

Run run_headless(const std::string& bin, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Run r;
    r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Virtual ms of the trace's last line.
long last_trace_ms(const std::string& trace) {
    long last = -1;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) last = std::strtol(line.c_str(), nullptr, 10);
    return last;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int bench_game(const std::string& bin, const fs::path& work, int runs, bool audio) {
    put(work / "game" / "VIDUVI.LEV", bench_levels());
    put(work / "script.txt", bench_script());
    std::vector<double> walls;
    long virtual_ms = 0;
    for (int i = 0; i < runs; ++i) {
        // A fresh table each run: scores 0, so the name is always asked.
        put(work / "game" / "QUENDA.DAT", std::string(209, '\0'));
        std::vector<std::string> args = {"--dir", (work / "game").string(), "--script", (work / "script.txt").string(),
                                         "--trace", (work / "trace.txt").string()};
        if (audio) args.insert(args.end(), {"--audio-out", (work / "audio.wav").string()});
        const Run r = run_headless(bin, args);
        const std::string trace = slurp(work / "trace.txt");
        const bool whole = trace.find("open ZARORI11.PIC") != std::string::npos &&
                           trace.find("open ZARORI6.PIC") != std::string::npos &&
                           trace.find("write QUENDA.DAT") != std::string::npos;
        if (r.status != 0 || !whole) {
            std::fprintf(stderr, "zeltox-bench: the scripted game did not run through (status %d%s); trace in %s\n",
                         r.status, whole ? "" : ", a screen missing", (work / "trace.txt").c_str());
            return 1;
        }
        virtual_ms = last_trace_ms(trace);
        walls.push_back(r.wall_s);
    }
    const double wall = median(walls);
    std::printf("headless real-time factor%s | %.0f x | a whole game: %.1f s virtual in %.3f s wall, median of %d\n",
                audio ? ", writing the audio (--audio-out)" : "", virtual_ms / 1000.0 / wall, virtual_ms / 1000.0,
                wall, runs);
    return 0;
}

int bench_startup(const std::string& bin, const fs::path& work, int runs) {
    std::vector<double> walls;
    for (int i = 0; i < runs; ++i) {
        const Run r = run_headless(bin, {"--dir", (work / "game").string(), "--trace", (work / "trace.txt").string()});
        if (r.status != 3 || slurp(work / "trace.txt").find("open ZARORI9.PIC") == std::string::npos) {
            std::fprintf(stderr, "zeltox-bench: start-up did not reach the title (status %d)\n", r.status);
            return 1;
        }
        walls.push_back(r.wall_s);
    }
    std::printf("start-up to the first title frame, headless | %.1f ms | exec to the first input read, median of %d\n",
                median(walls) * 1000, runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "", bin, data;
    int runs = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--headless") bin = argv[i + 1];
        if (k == "--data") data = argv[i + 1];
        if (k == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if ((mode != "game" && mode != "startup") || bin.empty() || data.empty()) {
        std::fprintf(stderr, "usage: zeltox-bench game|startup --headless BIN --data DIR [--runs N]\n");
        return 2;
    }
    char pattern[] = "/tmp/zeltox-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const fs::path work = pattern;
    std::error_code ec;
    fs::copy(data, work / "game", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "zeltox-bench: cannot copy %s\n", data.c_str());
        return 2;
    }
    int status = 0;
    if (mode == "game") {
        status = bench_game(bin, work, runs, false);
        if (status == 0) status = bench_game(bin, work, runs, true);
    } else {
        status = bench_startup(bin, work, runs);
    }
    if (status == 0) fs::remove_all(work, ec);
    return status;
}
