// Saves killed at random moments: a child process saves the high-score
// table or the level set in a loop through the game's own save, the test
// kills it with SIGKILL at a random moment, and after every kill the file
// must be one whole version, never older than the last one seen, never
// missing. A killed save may leave its temporary, but the next save removes
// it: once a later child has written a version, no earlier child's
// temporary may be left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/highscore.h"
#include "platform/common/atomic_write.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Version v of a file: v in the first four bytes, then bytes that follow
// from v, so a mix of two versions or a cut file never passes for one.
std::vector<uint8_t> version_bytes(uint32_t v, size_t size) {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((v * 2654435761u >> (i % 4 * 8)) + i * 7);
    for (size_t i = 0; i < 4 && i < size; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

// The version a file holds, or -1 when it is no whole version.
long version_of(const std::vector<uint8_t>& b, size_t size) {
    if (b.size() != size) return -1;
    const uint32_t v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return b == version_bytes(v, size) ? static_cast<long>(v) : -1;
}

void save_high_scores(uint32_t v) {
    const std::vector<uint8_t> b = version_bytes(v, HIGHSCORE_FILE_SIZE);
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k)
        highscores.scores[k] = static_cast<int32_t>(b[k * 4] | b[k * 4 + 1] << 8 | b[k * 4 + 2] << 16 |
                                                    static_cast<uint32_t>(b[k * 4 + 3]) << 24);
    std::memcpy(highscores.names, b.data() + HIGHSCORE_ENTRIES * 4, sizeof highscores.names);
    highscore_save();
}

void save_levels(uint32_t v) {
    const std::vector<uint8_t> b = version_bytes(v, LEVEL_SET_SIZE);
    std::memcpy(game.level_set, b.data(), LEVEL_SET_SIZE);
    save_level_set("VIDUVI.LEV");
}

struct KillCase {
    const char* file;
    size_t size;
    void (*save)(uint32_t);
};

class SaveKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(SaveKillTest, EveryKillLeavesOneWholeVersion) {
    const KillCase& c = GetParam();
    const fs::path dir = make_scratch_dir("zeltox-kill");
    ASSERT_FALSE(dir.empty());
    headless_reset();
    headless_set_dir(dir.c_str());
    c.save(0);
    ASSERT_EQ(version_of(read_bytes(dir / c.file), c.size), 0);

    constexpr int KILLS = 500;  // per file: 1000 for the two
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> moment_us(0, 4000);
    long last_version = 0;
    std::vector<pid_t> children;
    int mid_save = 0;  // kills that left a temporary: the save was cut
    int saved_anew = 0;
    for (int kill_no = 0; kill_no < KILLS; ++kill_no) {
        const uint32_t first = static_cast<uint32_t>(kill_no + 1) * 100000u;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (uint32_t v = first;; ++v) c.save(v);
        }
        children.push_back(child);
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const long v = version_of(read_bytes(dir / c.file), c.size);
        ASSERT_GE(v, 0) << "kill " << kill_no << ": " << c.file << " is damaged or missing";
        ASSERT_GE(v, last_version) << "kill " << kill_no << ": an older version came back";
        if (v != last_version) ++saved_anew;
        last_version = v;
        // The child that wrote this version cleaned up before it saved.
        const long writer = v / 100000 - 1;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename();
            if (name == c.file) continue;
            long owner = -1;
            for (long j = 0; j < static_cast<long>(children.size()); ++j)
                if (name == atomic_write_temp_name(c.file, children[static_cast<size_t>(j)])) owner = j;
            ASSERT_GE(owner, 0) << "kill " << kill_no << ": a stray file " << name;
            ASSERT_GE(owner, writer) << "kill " << kill_no << ": " << name << " outlived a later save";
            if (owner == kill_no) ++mid_save;
        }
    }
    // Proof that kills landed inside saves as well as between them.
    EXPECT_GT(mid_save, 0);
    EXPECT_GT(saved_anew, 0);
    std::printf("%s: %d kills, %d inside a save (temporary left), %d after a new version\n", c.file, KILLS, mid_save,
                saved_anew);

    // The next save cleans up after the last kill.
    c.save(1);
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), c.file);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(PlayerFiles, SaveKillTest,
                         ::testing::Values(KillCase{"QUENDA.DAT", HIGHSCORE_FILE_SIZE, save_high_scores},
                                           KillCase{"VIDUVI.LEV", LEVEL_SET_SIZE, save_levels}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.file).substr(0, 6);
                         });

}  // namespace
