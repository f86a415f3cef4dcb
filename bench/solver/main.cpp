// zeltox-bench-solver: how fast and how deep the level solver goes. Random
// scrambles of the forged goals, of rising length, solved within 10 s and
// 4 GiB each; prints the pushes tried per second and the deepest shortest
// solution found.
//
//   zeltox-bench-solver [SECONDS [MIB]]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forge.h"
#include "level_file.h"
#include "levels.h"
#include "puzzle/push.h"
#include "solver.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 4096;
    const Bytes bytes = forge_level_set();
    const LevelSetImage set = level_set_from_bytes(bytes.data(), bytes.size());
    LevelRng rng{0xBE7C4ull};
    std::printf("scramble  shortest  positions    pushes/s     seconds  result\n");
    int deepest = 0;
    double best_rate = 0;
    for (int scramble = 6; scramble <= 30; ++scramble) {
        bool any_solved = false;
        for (int sample = 0; sample < 3; ++sample) {
            // A goal of the later, busier levels, walked away from with an
            // empty hand as the editor records.
            LevelRecord level = set.records[60 + rng.below(FORGE_LEVEL_COUNT - 60)];
            std::memcpy(level.start_field, level.goal_field, BOARD_SIZE);
            int hand = 0, last = -1;
            for (int i = 0; i < scramble; ++i) {
                int move;
                do move = rng.below(24);
                while (last >= 0 && move % 6 == last % 6 && (move / 6 + 2) % 4 == last / 6);  // no undo
                hand = push_into(level.start_field, static_cast<PushSide>(move / 6 + 1), move % 6 + 1,
                                 static_cast<TileId>(hand));
                last = move;
            }
            level.start_tile = static_cast<TileId>(hand);
            SolveLimits limits;
            limits.max_pushes = scramble;
            limits.memory_bytes = mib << 20;
            limits.max_seconds = seconds;
            const SolveResult r = solve_level(level, limits);
            const double rate = r.seconds > 0 ? r.pushes_tried / r.seconds : 0;
            if (r.seconds > 0.5 && rate > best_rate) best_rate = rate;
            const char* what = r.status == SOLVE_FOUND          ? "solved"
                               : r.status == SOLVE_TIME_BOUND   ? "time bound"
                               : r.status == SOLVE_MEMORY_BOUND ? "memory bound"
                                                                : "no solution";
            std::printf("%8d  %8zu  %9llu  %10.0f  %10.2f  %s", scramble, r.pushes.size(),
                        static_cast<unsigned long long>(r.positions), rate, r.seconds, what);
            if (r.status != SOLVE_FOUND) std::printf(" (none up to %d pushes)", r.depth_searched);
            std::printf("\n");
            std::fflush(stdout);
            if (r.status == SOLVE_FOUND) {
                any_solved = true;
                if (static_cast<int>(r.pushes.size()) > deepest) deepest = static_cast<int>(r.pushes.size());
            }
        }
        if (!any_solved) break;
    }
    std::printf("deepest shortest solution within %.0f s and %llu MiB: %d pushes; up to %.0f pushes tried per second\n",
                seconds, static_cast<unsigned long long>(mib), deepest, best_rate);
    return 0;
}
