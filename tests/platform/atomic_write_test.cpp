// The one whole-file replacement every backend saves through: what it
// refuses, what it never touches outside its directory, the temporaries it
// leaves, and a file-size limit.
#include "platform/common/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Exercises atomic_write_file on a real scratch tree: a game directory that receives the saves
// and, beside it, a file that must not change. Tests plant a file, link, directory or leftover
// temporary, call the save, then look at the target's bytes and mode, the outside file and the
// dot-names left behind. The fixture builds the tree before a test and removes it afterwards; the
// table of refused targets repeats that pair by hand for each case. Children are forked where a
// test needs a pid that has ended or a resource limit that must not stick to the test process.
const std::vector<uint8_t> OLD = {'o', 'l', 'd'};
// One byte longer than OLD, so saving OLD over it must also shorten the file: an overwrite in
// place would leave the '!' behind.
const std::vector<uint8_t> NEW = {'n', 'e', 'w', '!'};

// The members are public because the case tables' lambdas reach them through a plain
// AtomicWriteTest reference, which protected access would not allow.
class AtomicWriteTest : public ::testing::Test {
public:
    void SetUp() override {
        root_ = make_scratch_dir("zeltox-atomic");
        ASSERT_FALSE(root_.empty());
        game_ = root_ / "game";
        outside_ = root_ / "outside.txt";
        fs::create_directory(game_);
        write_bytes(outside_, OLD);
    }
    void TearDown() override {
        std::error_code ec;
        // A case may leave the directory at 0555, where an ordinary user cannot unlink entries, so
        // write permission comes back before the removal.
        fs::permissions(game_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    bool save(const std::vector<uint8_t>& bytes = NEW) {
        return atomic_write_file(game_.string(), "QUENDA.DAT", bytes.data(), bytes.size());
    }

    // Names in the game directory starting with a dot: temporaries.
    std::vector<std::string> hidden_files() const {
        std::vector<std::string> names;
        // The iterator skips "." and "..", so a leading dot here is a real entry.
        for (const auto& e : fs::directory_iterator(game_))
            if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
        return names;
    }

    static mode_t mode_of(const fs::path& p) {
        struct stat st {};
        // lstat reports a symlink itself, not its target. The mask drops the file type: 0100644
        // becomes 0644.
        lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    }

    // A pid no process has: a child that has already been reaped.
    static pid_t dead_pid() {
        const pid_t pid = fork();
        // _exit skips the exit handlers and buffered output inherited from the test process.
        if (pid == 0) _exit(0);
        // Until it is reaped, an ended child is a zombie that still holds its pid.
        waitpid(pid, nullptr, 0);
        return pid;
    }

    fs::path root_, game_, outside_;
};

TEST_F(AtomicWriteTest, ReplacesWholeAndKeepsTheMode) {
    ASSERT_TRUE(save());
    EXPECT_EQ(read_bytes(game_ / "QUENDA.DAT"), NEW);
    EXPECT_EQ(mode_of(game_ / "QUENDA.DAT"), 0644u) << "a new file";

    // 0600 differs from the 0644 of a new file, so the next check can tell a kept mode from a
    // default one.
    chmod((game_ / "QUENDA.DAT").c_str(), 0600);
    ASSERT_TRUE(save(OLD));
    EXPECT_EQ(read_bytes(game_ / "QUENDA.DAT"), OLD);
    EXPECT_EQ(mode_of(game_ / "QUENDA.DAT"), 0600u) << "a replaced file keeps its mode";

    // A null pointer with size 0 is a valid save and must leave an empty file, not fail.
    ASSERT_TRUE(atomic_write_file(game_.string(), "EMPTY.DAT", nullptr, 0));
    EXPECT_TRUE(fs::is_regular_file(game_ / "EMPTY.DAT"));
    EXPECT_EQ(fs::file_size(game_ / "EMPTY.DAT"), 0u);
    EXPECT_TRUE(hidden_files().empty());
}

TEST_F(AtomicWriteTest, RefusedTargetsStayAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(AtomicWriteTest&)> plant;
        std::function<void(AtomicWriteTest&)> check;
    } cases[] = {
        {"read-only table",
         [](AtomicWriteTest& t) {
             write_bytes(t.game_ / "QUENDA.DAT", OLD);
             // Renaming over a file needs write permission on the directory only, so the refusal
             // has to come from the file's own mode. This case runs for root too.
             chmod((t.game_ / "QUENDA.DAT").c_str(), 0444);
         },
         [](AtomicWriteTest& t) {
             EXPECT_EQ(read_bytes(t.game_ / "QUENDA.DAT"), OLD);
             EXPECT_EQ(mode_of(t.game_ / "QUENDA.DAT"), 0444u);
         }},
        {"a directory of that name",
         [](AtomicWriteTest& t) {
             fs::create_directory(t.game_ / "QUENDA.DAT");
             write_bytes(t.game_ / "QUENDA.DAT" / "inside", OLD);
         },
         [](AtomicWriteTest& t) { EXPECT_EQ(read_bytes(t.game_ / "QUENDA.DAT" / "inside"), OLD); }},
        {"a symlink out of the directory",
         [](AtomicWriteTest& t) { fs::create_symlink(t.outside_, t.game_ / "QUENDA.DAT"); },
         [](AtomicWriteTest& t) { EXPECT_TRUE(fs::is_symlink(t.game_ / "QUENDA.DAT")); }},
        {"a dangling symlink",
         [](AtomicWriteTest& t) { fs::create_symlink(t.root_ / "nowhere", t.game_ / "QUENDA.DAT"); },
         [](AtomicWriteTest& t) {
             EXPECT_TRUE(fs::is_symlink(t.game_ / "QUENDA.DAT"));
             // Creating the link's target would also be a write outside the directory.
             EXPECT_FALSE(fs::exists(t.root_ / "nowhere"));
         }},
        {"a read-only directory",
         [](AtomicWriteTest& t) {
             write_bytes(t.game_ / "QUENDA.DAT", OLD);
             chmod(t.game_.c_str(), 0555);
         },
         [](AtomicWriteTest& t) { EXPECT_EQ(read_bytes(t.game_ / "QUENDA.DAT"), OLD); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh tree; the first round discards the one gtest has just set
        // up, and gtest's own TearDown removes the last.
        TearDown();
        SetUp();
        c.plant(*this);
        // Root ignores a directory's mode; that case then proves nothing.
        if (std::string(c.name) == "a read-only directory" && geteuid() == 0) continue;
        EXPECT_FALSE(save()) << c.name;
        c.check(*this);
        EXPECT_EQ(read_bytes(outside_), OLD) << c.name << ": nothing written outside";
        EXPECT_TRUE(hidden_files().empty()) << c.name << ": no temporary left";
    }
    EXPECT_FALSE(atomic_write_file((root_ / "missing").string(), "QUENDA.DAT", NEW.data(), NEW.size()));
}

// A symlink planted under the temporary's name must neither be written
// through nor end up as the saved file.
TEST_F(AtomicWriteTest, PlantedTemporarySymlinkIsNeverFollowed) {
    for (const long pid : {static_cast<long>(getpid()), static_cast<long>(dead_pid())}) {
        // Clears the file saved in the previous round; outside_ stays, so its check covers both
        // rounds.
        fs::remove_all(game_);
        fs::create_directory(game_);
        fs::create_symlink(outside_, game_ / atomic_write_temp_name("QUENDA.DAT", pid));
        ASSERT_TRUE(save()) << pid;
        EXPECT_EQ(read_bytes(outside_), OLD) << pid;
        EXPECT_FALSE(fs::is_symlink(game_ / "QUENDA.DAT")) << pid;
        EXPECT_EQ(read_bytes(game_ / "QUENDA.DAT"), NEW) << pid;
        EXPECT_TRUE(hidden_files().empty()) << pid;
    }
}

// A save killed half-way leaves its temporary; the next save of that name
// removes it, unless its writer is still running.
TEST_F(AtomicWriteTest, StaleTemporariesAreCleanedOnTheNextSave) {
    const std::string dead = atomic_write_temp_name("QUENDA.DAT", dead_pid());
    // This process is running, yet a leftover under its own pid must go as well.
    const std::string own = atomic_write_temp_name("QUENDA.DAT", getpid());
    // The parent process stands in for another writer that is still running.
    const std::string alive = atomic_write_temp_name("QUENDA.DAT", getppid());
    const std::string other_file = atomic_write_temp_name("VIDUVI.LEV", dead_pid());
    // Near misses that must survive: no pid, a trailing letter, a minus sign, and twelve digits,
    // more than a 32-bit pid can hold.
    const std::string not_ours[] = {".QUENDA.DAT.tmp", ".QUENDA.DAT.tmp12x", ".QUENDA.DAT.tmp-5",
                                    ".QUENDA.DAT.tmp123456789012"};
    for (const std::string& name : {dead, own, alive, other_file}) write_bytes(game_ / name, OLD);
    for (const std::string& name : not_ours) write_bytes(game_ / name, OLD);

    ASSERT_TRUE(save());
    EXPECT_FALSE(fs::exists(game_ / dead));
    EXPECT_FALSE(fs::exists(game_ / own));
    EXPECT_TRUE(fs::exists(game_ / alive)) << "its writer may still be saving";
    EXPECT_TRUE(fs::exists(game_ / other_file)) << "cleaned when that file is saved";
    for (const std::string& name : not_ours) EXPECT_TRUE(fs::exists(game_ / name)) << name;
}

// Under a file-size limit a save is a failed save, not the end of the game.
TEST_F(AtomicWriteTest, FileSizeLimitFailsTheSaveAndTheProcessGoesOn) {
    struct Case {
        rlim_t limit;
        size_t size;
        bool saved;
    } cases[] = {{1024, 4096, false}, {1024, 1025, false}, {1024, 1024, true}, {0, 1, false}};
    for (const Case& c : cases) {
        // Restores the old content, since the exact-fit case replaces it with its 1024 bytes.
        write_bytes(game_ / "QUENDA.DAT", OLD);
        const std::vector<uint8_t> big(c.size, 'x');
        // The limit is set in a child because an unprivileged process cannot raise a lowered hard
        // limit again.
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit lim{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &lim);
            const bool ok = atomic_write_file(game_.string(), "QUENDA.DAT", big.data(), big.size());
            // Leaving here keeps the child from running the remaining checks and the TearDown on
            // the shared directory.
            _exit(ok ? 10 : 20);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Writing past the limit raises SIGXFSZ, which kills a process by default; a normal exit
        // shows the save coped with it.
        ASSERT_TRUE(WIFEXITED(status)) << c.size << " bytes: killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.saved ? 10 : 20) << c.size;
        EXPECT_EQ(read_bytes(game_ / "QUENDA.DAT"), c.saved ? big : OLD) << c.size;
        EXPECT_TRUE(hidden_files().empty()) << c.size;
    }
}

}  // namespace
