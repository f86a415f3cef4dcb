// zeltox-soak: random input through whole games on the headless machine,
// under the sanitizers of the build it comes from. Each game runs in a
// child process fed from inside by the machine's read hook: clicks aimed
// mostly at the zones of the screen on display (known from the pictures it
// opens), keys where the game reads keys, waits. Reports events per
// second, the screens reached and every crash or hang.
//
//   zeltox-soak --data DIR [--events N] [--seed S] [--game-events M]
//               [--require SCREEN,...]
//
// DIR holds a data set (the forge's); the soak plays in a copy. Every
// second game uses a level set whose levels are one stray tile away from
// their goal, so results and both bonus games come up. Exit status 0 when
// nothing was found (and every required screen was reached), 1 otherwise.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/read_file.h"
#include "platform/headless/headless.h"
#include "platform/program.h"
#include "puzzle/game_state.h"

namespace {

namespace fs = std::filesystem;

enum Screen : uint8_t {
    SCREEN_NONE,
    SCREEN_TITLE,
    SCREEN_PASS_CODE,
    SCREEN_TASK,
    SCREEN_PLAY,
    SCREEN_RESULT,
    SCREEN_BONUS_EASY,
    SCREEN_BONUS_HARD,
    SCREEN_HIGH_SCORES,
    SCREEN_NAME_ENTRY,
    SCREEN_CONFIRM_BOX,
    SCREEN_MESSAGE_BOX,
    SCREEN_SOUND_BOX,
    SCREEN_FAREWELL,
    SCREEN_TEXT,
    SCREEN_EDITOR,
    SCREEN_COUNT
};

const char* const SCREEN_NAMES[SCREEN_COUNT] = {
    "none",   "title",      "pass-code",   "task",        "play",      "result",   "bonus-easy", "bonus-hard",
    "scores", "name-entry", "confirm-box", "message-box", "sound-box", "farewell", "text-mode",  "editor"};

// The picture or box each screen opens first.
struct Opened {
    const char* file;
    Screen screen;
};
const Opened OPENED[] = {
    {"ZARORI9.PIC", SCREEN_TITLE},       {"ZARORI3.PIC", SCREEN_PASS_CODE},    {"ZARORI7.PIC", SCREEN_TASK},
    {"ZARORI0.PIC", SCREEN_PLAY},        {"ZARORI8.PIC", SCREEN_RESULT},       {"ZARORI6.PIC", SCREEN_BONUS_EASY},
    {"ZARORI11.PIC", SCREEN_BONUS_HARD}, {"ZARORI12.PIC", SCREEN_HIGH_SCORES}, {"REZIRA3.PCC", SCREEN_CONFIRM_BOX},
    {"REZIRA4.PCC", SCREEN_MESSAGE_BOX}, {"REZIRA2.PCC", SCREEN_SOUND_BOX},    {"ZARORI13.PIC", SCREEN_FAREWELL},
    {"ZARORI10.PIC", SCREEN_EDITOR},
};

// What parent and child share: the child counts, the parent watches.
struct Shared {
    uint64_t events;      // of this game
    uint64_t reads;       // input reads: progress, for the hang watch
    uint32_t reached;     // bit per Screen, over this game
    uint64_t virtual_ms;  // of this game
};

// ---- the child: one game fed by the read hook ----

struct Zone {
    int16_t left, top, right, bottom;
    int weight;
};

Shared* shared = nullptr;
std::mt19937 rng;
uint64_t budget = 0;
Screen screen = SCREEN_NONE;
Screen under_box = SCREEN_NONE;  // the screen a box was opened over
int box_clicks = 0;
bool holding = false;
uint64_t hold_until = 0;
uint64_t idle_until = 0;
uint64_t next_key_at = 0;

int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

void reach(Screen s) { shared->reached |= 1u << s; }

void on_trace(const char* line) {
    if (std::strncmp(line, "mode 3", 6) == 0) {
        screen = SCREEN_TEXT;
        reach(screen);
        return;
    }
    if (std::strncmp(line, "open ", 5) != 0) return;
    for (const Opened& o : OPENED) {
        if (std::strcmp(line + 5, o.file) != 0) continue;
        const bool box =
            o.screen == SCREEN_CONFIRM_BOX || o.screen == SCREEN_MESSAGE_BOX || o.screen == SCREEN_SOUND_BOX;
        if (box && screen != SCREEN_CONFIRM_BOX && screen != SCREEN_MESSAGE_BOX && screen != SCREEN_SOUND_BOX)
            under_box = screen;
        // A box reloads the picture it drew over: that is no new screen.
        if (!box && (screen == SCREEN_CONFIRM_BOX || screen == SCREEN_MESSAGE_BOX) && o.screen == under_box) return;
        screen = o.screen;
        box_clicks = 0;
        reach(screen);
        return;
    }
}

// Clicks aimed at the zones the screens act on, the rest anywhere.
const std::vector<Zone>& zones_of(Screen s) {
    static const std::vector<Zone> anywhere = {{0, 0, 319, 199, 1}};
    static const std::vector<Zone> title = {
        {0, 162, 106, 186, 2}, {107, 162, 211, 186, 12}, {212, 162, 319, 186, 1}, {0, 0, 319, 199, 3}};
    static const std::vector<Zone> pass_code = {
        {0, 0, 319, 64, 10}, {52, 169, 155, 189, 1}, {161, 169, 263, 189, 6}, {0, 0, 319, 199, 2}};
    static const std::vector<Zone> board = {{0, 9, 8, 163, 10},      {201, 9, 210, 163, 10},  {9, 0, 199, 8, 10},
                                            {9, 165, 199, 174, 10},  {89, 186, 131, 199, 1},  {132, 186, 188, 199, 1},
                                            {189, 186, 230, 199, 1}, {231, 186, 286, 199, 1}, {287, 186, 318, 199, 1},
                                            {0, 0, 319, 199, 3}};
    static const std::vector<Zone> scores = {{52, 169, 155, 189, 2}, {161, 169, 263, 189, 10}, {0, 0, 319, 199, 4}};
    static const std::vector<Zone> box = {{85, 94, 154, 114, 3}, {160, 94, 229, 114, 5}, {0, 0, 319, 199, 1}};
    static const std::vector<Zone> sound = {
        {84, 78, 186, 93, 3}, {84, 98, 186, 113, 3}, {84, 138, 186, 153, 5}, {0, 0, 319, 199, 1}};
    static const std::vector<Zone> editor = {{9, 10, 199, 162, 8}, {0, 168, 95, 199, 3},  {97, 168, 127, 199, 1},
                                             {256, 0, 286, 47, 3}, {288, 0, 319, 191, 4}, {0, 0, 319, 199, 2}};
    switch (s) {
    case SCREEN_TITLE: return title;
    case SCREEN_EDITOR: return editor;
    case SCREEN_PASS_CODE: return pass_code;
    case SCREEN_PLAY:
    case SCREEN_BONUS_EASY:
    case SCREEN_BONUS_HARD: return board;
    case SCREEN_HIGH_SCORES:
    case SCREEN_NAME_ENTRY: return scores;
    case SCREEN_CONFIRM_BOX:
    case SCREEN_MESSAGE_BOX: return box;
    case SCREEN_SOUND_BOX: return sound;
    default: return anywhere;
    }
}

void aim(int* x, int* y) {
    const std::vector<Zone>& zones = zones_of(screen);
    int total = 0;
    for (const Zone& z : zones) total += z.weight;
    int pick = below(total);
    for (const Zone& z : zones) {
        if (pick < z.weight) {
            *x = z.left + below(z.right - z.left + 1);
            *y = z.top + below(z.bottom - z.top + 1);
            return;
        }
        pick -= z.weight;
    }
}

void count_event() {
    if (++shared->events >= budget) program_exit(3);
}

void on_mouse_read(uint64_t now) {
    if (holding) {
        if (now < hold_until) return;
        holding = false;
        int x = 0, y = 0;
        aim(&x, &y);
        headless_set_mouse(x, y, 0);
        // Mostly short gaps; now and then long enough for a countdown.
        idle_until = now + (below(20) == 0 ? 1000 + below(8000) : below(150));
        return;
    }
    if (now < idle_until) return;
    count_event();
    // A box that went away unseen (its picture was not reopened) gives its
    // screen back after a few clicks.
    if ((screen == SCREEN_CONFIRM_BOX || screen == SCREEN_MESSAGE_BOX || screen == SCREEN_SOUND_BOX) &&
        ++box_clicks > 3)
        screen = under_box;
    int x = 0, y = 0;
    aim(&x, &y);
    const int kind = below(100);
    if (kind < 8) {  // a move alone, or a wait
        headless_set_mouse(x, y, 0);
        idle_until = now + below(400);
        return;
    }
    const uint16_t mask = kind < 95 ? 1 : (kind < 98 ? 2 : 3);
    headless_set_mouse(x, y, mask);
    holding = true;
    hold_until = now + 1 + (below(10) == 0 ? below(600) : below(30));
}

int random_key() {
    const int k = below(100);
    if (k < 55) return 'A' + below(26) + (below(2) ? 32 : 0);
    if (k < 65) return '0' + below(10);
    if (k < 75) return 8;   // backspace
    if (k < 85) return 13;  // Enter
    if (k < 88) return 27;  // Escape
    if (k < 92) return ' ';
    return below(256);
}

void on_key_read(HeadlessRead kind, uint64_t now) {
    if (screen == SCREEN_HIGH_SCORES) screen = SCREEN_NAME_ENTRY;
    if (screen == SCREEN_NAME_ENTRY) reach(SCREEN_NAME_ENTRY);
    if (kind == HEADLESS_READ_KEY_POLL && now < next_key_at) return;
    count_event();
    if (below(12) == 0) {
        headless_push_key(0);  // extended: Delete or any other scan code
        headless_push_key(below(3) == 0 ? 83 : below(256));
    } else {
        headless_push_key(random_key());
    }
    next_key_at = now + 5 + below(300);
}

void on_read(HeadlessRead kind) {
    ++shared->reads;
    const uint64_t now = headless_now_ms();
    shared->virtual_ms = now;
    if (kind == HEADLESS_READ_MOUSE) {
        if (screen == SCREEN_NAME_ENTRY) screen = SCREEN_HIGH_SCORES;
        on_mouse_read(now);
    } else {
        on_key_read(kind, now);
    }
}

[[noreturn]] void run_game(const std::string& dir, uint64_t seed, uint64_t events) {
    rng.seed(static_cast<uint32_t>(seed));
    budget = events;
    headless_reset();
    headless_set_dir(dir.c_str());
    // Twelve virtual seconds an event is far more than any screen needs.
    headless_set_max_ms(events * 12000 + 60000);
    headless_set_start_time(946728000 + static_cast<int64_t>(seed % 100000) * 86400);
    headless_set_trace_hook(on_trace);
    headless_set_read_hook(on_read);
    game_main();
    program_exit(0);
}

// ---- the parent ----

std::vector<uint8_t> read_all(const fs::path& p) {
    std::vector<uint8_t> bytes;
    if (!read_regular_file(p.string(), 1u << 30, &bytes, nullptr)) bytes.clear();
    return bytes;
}

void write_all(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Every level one stray tile from its goal: the goal all of one tile, the
// start the same with another tile in a corner, held the goal's tile.
std::vector<uint8_t> near_solved_levels() {
    std::vector<uint8_t> b(LEVEL_SET_SIZE, 0);
    for (int r = 0; r < LEVEL_COUNT; ++r) {
        LevelRecord rec{};
        for (int i = 0; i < CODE_LENGTH; ++i) rec.code[i] = static_cast<uint8_t>(1 + (r + i) % 5);
        rec.move_limit = static_cast<uint8_t>(1 + r % 3);
        const TileId tile = static_cast<TileId>(1 + r % TILE_KIND_COUNT);
        rec.start_tile = tile;
        for (int c = 1; c <= 6; ++c)
            for (int w = 1; w <= 6; ++w) rec.goal_field[cell_index(c, w)] = rec.start_field[cell_index(c, w)] = tile;
        rec.start_field[cell_index(1, 1)] = static_cast<TileId>(1 + (tile % TILE_KIND_COUNT));
        std::memcpy(b.data() + static_cast<size_t>(r) * LEVEL_RECORD_SIZE, &rec, LEVEL_RECORD_SIZE);
    }
    return b;
}

struct Options {
    std::string data;
    uint64_t events = 1000000;
    uint64_t seed = 1;
    uint64_t game_events = 4000;
    std::string require;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--data")
            o->data = v;
        else if (k == "--events")
            o->events = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--seed")
            o->seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--game-events")
            o->game_events = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--require")
            o->require = v;
        else
            return false;
    }
    return argc % 2 == 1 && !o->data.empty() && o->events > 0 && o->game_events > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, &opt)) {
        std::fprintf(stderr,
                     "usage: zeltox-soak --data DIR [--events N] [--seed S] [--game-events M] [--require S,...]\n");
        return 2;
    }
    char pattern[] = "/tmp/zeltox-soak-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const fs::path work = pattern;
    const fs::path dir = work / "game";
    std::error_code ec;
    fs::copy(opt.data, dir, fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "zeltox-soak: cannot copy %s: %s\n", opt.data.c_str(), ec.message().c_str());
        return 2;
    }
    const std::vector<uint8_t> forge_levels = read_all(dir / "VIDUVI.LEV");
    const std::vector<uint8_t> easy_levels = near_solved_levels();

    shared =
        static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) return 2;

    const auto start = std::chrono::steady_clock::now();
    uint64_t total_events = 0, total_virtual_ms = 0;
    uint32_t reached = 0;
    int games = 0, ended_by_itself = 0, findings = 0;
    while (total_events < opt.events) {
        const uint64_t events = std::min(opt.game_events, opt.events - total_events);
        write_all(dir / "VIDUVI.LEV", games % 2 == 0 ? forge_levels : easy_levels);
        std::memset(shared, 0, sizeof(Shared));
        const fs::path err = work / ("game-" + std::to_string(games) + ".txt");
        const uint64_t game_seed = opt.seed * 1000003u + static_cast<uint64_t>(games);
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            if (!std::freopen(err.c_str(), "w", stderr)) _exit(2);
            run_game(dir.string(), game_seed, events);
        }
        // The hang watch: reads must go on; a game stuck without reading
        // input, or in a loop that never reads, is a finding.
        int status = 0;
        uint64_t last_reads = 0;
        auto last_progress = std::chrono::steady_clock::now();
        bool hung = false;
        while (waitpid(child, &status, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (shared->reads != last_reads) {
                last_reads = shared->reads;
                last_progress = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - last_progress > std::chrono::seconds(30)) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                hung = true;
                break;
            }
        }
        total_events += shared->events;
        total_virtual_ms += shared->virtual_ms;
        reached |= shared->reached;
        const bool exited = !hung && WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : -1;
        if (exited && code == 0) ++ended_by_itself;
        if (!exited || (code != 0 && code != 3)) {
            ++findings;
            const char* what = hung        ? "hang (no input read for 30 s)"
                               : !exited   ? strsignal(WTERMSIG(status))
                               : code == 4 ? "hang (virtual time limit)"
                                           : "exit status";
            std::printf("FINDING: game %d (seed %llu, %llu events): %s %d; its output: %s\n", games,
                        static_cast<unsigned long long>(game_seed), static_cast<unsigned long long>(shared->events),
                        what, code, err.c_str());
        } else {
            fs::remove(err, ec);
        }
        // A game that ended at once would loop here for ever.
        if (shared->events == 0) total_events += 1;
        ++games;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string names;
    for (int s = 1; s < SCREEN_COUNT; ++s)
        if (reached & (1u << s)) names += std::string(names.empty() ? "" : ",") + SCREEN_NAMES[s];
    std::printf(
        "soak: %llu events in %d games (%d ended by themselves), %.1f s wall, %.0f events/s, "
        "%.1f h of virtual time\n",
        static_cast<unsigned long long>(total_events), games, ended_by_itself, seconds,
        static_cast<double>(total_events) / seconds, static_cast<double>(total_virtual_ms) / 3.6e6);
    std::printf("soak: screens reached: %s\n", names.c_str());
    std::printf("soak: findings: %d%s\n", findings, findings ? " (their output is kept)" : "");

    int missing = 0;
    size_t at = 0;
    while (!opt.require.empty() && at <= opt.require.size()) {
        const size_t comma = std::min(opt.require.find(',', at), opt.require.size());
        const std::string want = opt.require.substr(at, comma - at);
        bool found = false;
        for (int s = 1; s < SCREEN_COUNT; ++s) found |= want == SCREEN_NAMES[s] && (reached & (1u << s));
        if (!found) {
            std::printf("soak: required screen not reached: %s\n", want.c_str());
            ++missing;
        }
        at = comma + 1;
    }
    if (findings == 0) fs::remove_all(work, ec);
    return findings == 0 && missing == 0 ? 0 : 1;
}
