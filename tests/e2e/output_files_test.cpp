// Every file the tools and the runner write goes through the atomic write:
// a symlink planted at any temporary name the writer could use, or at the
// output's own name, never gets its target overwritten, and the output is
// afterwards a regular file of its own or (for a planted output name) not
// written at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/common/atomic_write.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string PRECIOUS = "precious, not to be overwritten\n";

bool is_link(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_regular(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = make_scratch_dir("zeltox-outputs");
        ASSERT_FALSE(root_.empty());
        victim_ = root_ / "victim.txt";
        write_text(victim_, PRECIOUS);
        fs::create_directories(root_ / "data");
        ASSERT_EQ(run(ZELTOX_FORGE_BIN, {(root_ / "data").string()}).status, 0);
        const auto text = run(ZELTOX_LEVELS_BIN, {"export", (root_ / "data/VIDUVI.LEV").string()});
        ASSERT_EQ(text.status, 0) << text.err;
        write_text(root_ / "levels.txt", text.out);
        write_text(root_ / "script.txt", "shot first\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static void write_text(const fs::path& p, const std::string& text) {
        write_bytes(p, std::vector<uint8_t>(text.begin(), text.end()));
    }
    static std::string read_text(const fs::path& p) {
        const std::vector<uint8_t> b = read_bytes(p);
        return std::string(b.begin(), b.end());
    }

    e2e::ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                        const std::function<void(int)>& before_exec = {}) const {
        return e2e::run_program_held(program, args, {}, root_.string(), before_exec);
    }

    // Symlinks to the victim at every temporary name a writer of `out` has
    // used: the atomic write's for the program's pid, and the fixed ones
    // the tools once wrote through.
    void plant_temporaries(const fs::path& out, int pid) const {
        const fs::path dir = out.parent_path();
        const std::string name = out.filename().string();
        fs::create_directories(dir);
        for (const std::string& temp : {atomic_write_temp_name(name, pid), name + ".zeltox-tmp", name + ".forge-tmp"})
            fs::create_symlink(victim_, dir / temp);
    }

    // The relative names of every file a program writes into an empty dir.
    std::vector<std::string> files_written(const std::string& program, const std::vector<std::string>& args,
                                           const fs::path& dir) const {
        run(program, args);
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
        fs::remove_all(dir);
        return names;
    }

    fs::path root_, victim_;
};

struct Writer {
    const char* name;
    std::string program;
    std::vector<std::string> args;  // "@" stands for the scratch root
    std::vector<std::string> outputs;  // relative to the root
};

std::vector<std::string> with_root(const std::vector<std::string>& args, const fs::path& root) {
    std::vector<std::string> out;
    for (std::string a : args) {
        for (size_t at = a.find('@'); at != std::string::npos; at = a.find('@'))
            a.replace(at, 1, root.string());
        out.push_back(a);
    }
    return out;
}

std::vector<Writer> writers() {
    return {
        {"import", ZELTOX_LEVELS_BIN, {"import", "@/levels.txt", "-o", "@/out/X.LEV"}, {"out/X.LEV"}},
        {"export", ZELTOX_LEVELS_BIN, {"export", "@/data/VIDUVI.LEV", "-o", "@/out/levels.txt"}, {"out/levels.txt"}},
        {"render",
         ZELTOX_LEVELS_BIN,
         {"render", "@/data/VIDUVI.LEV", "--data", "@/data", "--level", "1", "-o", "@/out/level.png"},
         {"out/level.png"}},
        {"runner",
         ZELTOX_HEADLESS_BIN,
         {"--dir", "@/data", "--script", "@/script.txt", "--shots", "@/out/shots", "--trace", "@/out/trace.txt",
          "--console", "@/out/console.txt", "--audio-out", "@/out/sound.wav", "--record", "@/out/session.zrec"},
         {"out/shots/first.png", "out/trace.txt", "out/console.txt", "out/sound.wav", "out/session.zrec"}},
    };
}

TEST_F(OutputFiles, ASymlinkAtAnyTemporaryNameIsNeverWrittenThrough) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const auto r = run(w.program, with_root(w.args, root_), [&](int pid) {
            for (const std::string& out : w.outputs) plant_temporaries(root_ / out, pid);
        });
        EXPECT_EQ(read_text(victim_), PRECIOUS);
        for (const std::string& out : w.outputs) {
            SCOPED_TRACE(out);
            EXPECT_TRUE(is_regular(root_ / out)) << r.err;
            EXPECT_GT(fs::file_size(root_ / out), 0u);
        }
        fs::remove_all(root_ / "out");
        write_text(victim_, PRECIOUS);
    }
}

// The forge writes dozens of files; each of their temporaries is planted.
TEST_F(OutputFiles, TheForgeWritesNoneOfItsFilesThroughAPlantedSymlink) {
    const struct {
        const char* name;
        std::vector<std::string> flags;
    } runs[] = {{"data set", {}}, {"previews", {"--preview"}}};
    for (const auto& c : runs) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.flags;
        args.push_back((root_ / "out").string());
        const std::vector<std::string> names = files_written(ZELTOX_FORGE_BIN, args, root_ / "out");
        ASSERT_GT(names.size(), 5u);
        const auto r = run(ZELTOX_FORGE_BIN, args, [&](int pid) {
            for (const std::string& n : names) plant_temporaries(root_ / "out" / n, pid);
        });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_text(victim_), PRECIOUS);
        for (const std::string& n : names) EXPECT_TRUE(is_regular(root_ / "out" / n)) << n;
        fs::remove_all(root_ / "out");
        write_text(victim_, PRECIOUS);
    }
}

// A symlink at the output's own name: the output is refused, the link
// stays a link, and where it points is left alone.
TEST_F(OutputFiles, ASymlinkAtTheOutputNameIsRefusedNotFollowed) {
    for (const Writer& w : writers()) {
        for (const std::string& out : w.outputs) {
            SCOPED_TRACE(std::string(w.name) + " " + out);
            fs::create_directories((root_ / out).parent_path());
            fs::create_symlink(victim_, root_ / out);
            const auto r = run(w.program, with_root(w.args, root_));
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
            EXPECT_EQ(read_text(victim_), PRECIOUS);
            EXPECT_TRUE(is_link(root_ / out));
            fs::remove_all(root_ / "out");
        }
    }
}

// Devices and pipes are no files to replace: written straight, as before.
TEST_F(OutputFiles, ADeviceNamedAsOutputIsWrittenStraight) {
    const auto r = run(ZELTOX_HEADLESS_BIN, with_root({"--dir", "@/data", "--script", "@/script.txt", "--trace",
                                                      "/dev/null", "--audio-out", "/dev/null"},
                                                     root_));
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "");
    const auto levels = run(ZELTOX_LEVELS_BIN, with_root({"import", "@/levels.txt", "-o", "/dev/null"}, root_));
    EXPECT_EQ(levels.status, 0) << levels.err;
}

}  // namespace
