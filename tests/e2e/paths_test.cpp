// Where the programs find data and keep the player's files: the windowed
// game's word when no data set is found, its path report, and the headless
// runner's two layers (--data, --user-dir) beside its one directory (--dir).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Bytes;

// Every file under root, relative, one a line, sorted.
std::string files_under(const std::string& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
}

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_scratch_dir("zeltox-paths");
        ASSERT_FALSE(root.empty());
        home = root + "/home";
        fs::create_directories(home);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A data set of one level, solved by one push from the left into row 3,
    // whose game ends in the high-score table.
    void put_data(const std::string& dir) const {
        fs::create_directories(dir);
        write_bytes(dir + "/Z88.FNT", e2e::signature_font_file());
        write_bytes(dir + "/ZARORI0.PAL", e2e::ramp_palette());
        for (const char* name : {"ZARORI0.PIC", "ZARORI3.PIC", "ZARORI7.PIC", "ZARORI8.PIC", "ZARORI9.PIC",
                                 "ZARORI12.PIC", "ZARORI13.PIC"})
            write_bytes(dir + "/" + name, Bytes(e2e::PICTURE_SIZE, 20));
        e2e::Level level = e2e::row_push_level(5);
        level.code[0] = 3;
        write_bytes(dir + "/VIDUVI.LEV", e2e::level_file({level}));
    }

    // Title, pass code, task, the solving push, the result, a name into the
    // table (written there), back to the title, quit, the farewell.
    static std::string game_script() {
        return "click 150 165\nclick 200 180\nclick 1 1\nclick 4 70\nclick 1 1\n"
               "type neu\nkey 13\nclick 200 180\nclick 250 165\nclick 200 180\nclick 1 1\n";
    }

    e2e::ProgramRun headless(const std::vector<std::string>& args) const {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--script", root + "/game.script", "--trace", root + "/trace.txt"});
        const std::string script = game_script();
        write_bytes(root + "/game.script", Bytes(script.begin(), script.end()));
        return e2e::run_program(ZELTOX_HEADLESS_BIN, all, {"HOME=" + home}, root);
    }

    std::string root, home;
};

TEST_F(Paths, HeadlessLayersReadTheDataAndWriteOnlyTheUserDirectory) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string scores_in;  // where QUENDA.DAT must land, relative to root
    };
    const Case cases[] = {
        {"--data and --user-dir", {"--data", "data", "--user-dir", "mine/scores"}, "mine/scores/"},
        {"--data alone: the host's user directory", {"--data", "data"}, "home/.local/share/zeltox/"},
        {"--dir: one directory for both, as always", {"--dir", "data"}, "data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        put_data(root + "/data");
        const std::string data_before = files_under(root + "/data");
        const e2e::ProgramRun run = headless(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(e2e::slurp(root + "/trace.txt").find("write QUENDA.DAT 209"), std::string::npos);
        ASSERT_TRUE(fs::exists(root + "/" + c.scores_in + "QUENDA.DAT"));
        if (c.scores_in != "data/") {
            EXPECT_EQ(files_under(root + "/data"), data_before) << "the data layer is never written";
            EXPECT_EQ(files_under(root + "/" + c.scores_in), "QUENDA.DAT\n");
        }
    }
}

TEST_F(Paths, HeadlessUserLevelSetShadowsTheDataSet) {
    put_data(root + "/data");
    // The data set's level cannot be solved by the scripted push; the
    // player's edited set in the user directory can, so the game reaches
    // the table only if the user's file is the one read.
    e2e::Level unsolvable = e2e::row_push_level(5);
    unsolvable.goal[e2e::cell(1, 1)] = 9;
    unsolvable.code[0] = 3;
    write_bytes(root + "/data/VIDUVI.LEV", e2e::level_file({unsolvable}));
    e2e::Level level = e2e::row_push_level(5);
    level.code[0] = 3;
    fs::create_directories(root + "/user");
    write_bytes(root + "/user/VIDUVI.LEV", e2e::level_file({level}));
    const e2e::ProgramRun run = headless({"--data", "data", "--user-dir", "user"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(root + "/user/QUENDA.DAT"));
}

#ifdef ZELTOX_GAME_BIN
// The windowed game copied where no data set lies beside it, so only the
// places the test makes are searched.
class GamePaths : public Paths {
protected:
    void SetUp() override {
        Paths::SetUp();
        fs::create_directories(root + "/bin");
        game = root + "/bin/zeltox";
        fs::copy_file(ZELTOX_GAME_BIN, game);
        env = {"HOME=" + home, "XDG_DATA_DIRS=" + root + "/share", "PATH=/usr/bin:/bin"};
    }
    std::string game;
    std::vector<std::string> env;
};

TEST_F(GamePaths, NoDataSetIsOneLineAndStatus1WithoutAWindow) {
    fs::create_directories(root + "/empty");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> extra_env;
        std::vector<std::string> named;  // places the line must name
    };
    const Case cases[] = {
        {"nothing anywhere",
         {},
         {},
         {root + "/bin/data (beside the binary)", home + "/.local/share/zeltox/data ($XDG_DATA_HOME)",
          root + "/share/zeltox ($XDG_DATA_DIRS)"}},
        {"--data names an empty directory", {"--data", root + "/empty"}, {}, {root + "/empty (--data)"}},
        {"$ZELTOX_DATA names a missing one", {}, {"ZELTOX_DATA=" + root + "/gone"}, {root + "/gone ($ZELTOX_DATA)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> e = env;
        e.insert(e.end(), c.extra_env.begin(), c.extra_env.end());
        // A display the test cannot have: were a window tried, SDL would
        // fail with another message.
        e.push_back("SDL_VIDEODRIVER=none-such");
        const e2e::ProgramRun run = e2e::run_program(game, c.args, e, root);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(run.err.rfind("zeltox: no data set found", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("zeltox-forge"), std::string::npos) << run.err;
        for (const std::string& place : c.named) EXPECT_NE(run.err.find(place), std::string::npos) << place;
    }
    EXPECT_EQ(files_under(home), "") << "nothing is written without a data set";
}

TEST_F(GamePaths, PrintPathsShowsTheSearchAndTheChoice) {
    put_data(root + "/share/zeltox");
    const e2e::ProgramRun run = e2e::run_program(game, {"--print-paths"}, env, root);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& line :
         {root + "/bin/data (beside the binary): no data set\n", root + "/share/zeltox ($XDG_DATA_DIRS): chosen\n",
          "data directory: " + root + "/share/zeltox\n", "user directory: " + home + "/.local/share/zeltox\n",
          "config file: " + home + "/.config/zeltox/zeltox.conf\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;

    const e2e::ProgramRun with_user = e2e::run_program(game, {"--print-paths", "--user-dir", "/u"}, env, root);
    EXPECT_NE(with_user.out.find("user directory: /u\n"), std::string::npos) << with_user.out;
}
TEST_F(GamePaths, ConfigFileUnderFlagsAndItsBadLines) {
    put_data(root + "/share/zeltox");
    fs::create_directories(home + "/.config/zeltox");
    std::ofstream(home + "/.config/zeltox/zeltox.conf") << "# mine\nuser-dir = /from/conf\ncolour = blue\nscale = 99\n";
    const e2e::ProgramRun from_file = e2e::run_program(game, {"--print-paths"}, env, root);
    EXPECT_EQ(from_file.status, 0);
    EXPECT_NE(from_file.out.find("user directory: /from/conf\n"), std::string::npos) << from_file.out;
    const std::string conf = home + "/.config/zeltox/zeltox.conf";
    EXPECT_NE(from_file.err.find("zeltox: " + conf + ":3: unknown key 'colour'"), std::string::npos) << from_file.err;
    EXPECT_NE(from_file.err.find("zeltox: " + conf + ":4: scale takes"), std::string::npos) << from_file.err;

    const e2e::ProgramRun flagged = e2e::run_program(game, {"--print-paths", "--user-dir", "/from/flag"}, env, root);
    EXPECT_NE(flagged.out.find("user directory: /from/flag\n"), std::string::npos) << flagged.out;

    // A bad flag is one line and status 1, whatever the file says.
    const e2e::ProgramRun bad = e2e::run_program(game, {"--scale", "0"}, env, root);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "zeltox: --scale takes a whole number 1..16, not '0'\n");
}

// Without a display the game says, in one line, what was tried and what
// to do; only X named, SDL does not try Wayland, whose library would print
// a line of its own. A data set with files missing is played, and the
// line before says which are missing.
TEST_F(GamePaths, MessagesSayWhatIsMissingAndWhatToDo) {
    const std::string data = root + "/data", user = root + "/user";
    put_data(data);
    write_bytes(data + "/s1.voc", Bytes(100, 0x80));  // names match ignoring case
    fs::create_directories(user);
    write_bytes(user + "/ZARORI1.PIC", Bytes(e2e::PICTURE_SIZE, 1));  // the user layer counts too
    int free_display = 199;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free_display))) ++free_display;
    const std::string x = ":" + std::to_string(free_display);
    const std::string lacks =
        "zeltox: the data set in " + data +
        " lacks ZARORI4.PIC, ZARORI6.PIC, ZARORI10.PIC, ZARORI11.PIC, REZIRA2.PCC, REZIRA3.PCC, REZIRA4.PCC, "
        "ZELO1.MSD, ZELO2.MSD, ZELO3.MSD, ZELO4.MSD, S2.VOC, S3.VOC and SCT.DAT; the game goes on without them, "
        "as a PC without them would (pictures stay black, sounds silent); \"zeltox-forge DIR\" writes a whole set\n";
    const std::string what_to_do =
        "set DISPLAY or WAYLAND_DISPLAY to a running display, or use zeltox-headless to play without a window\n";
    struct Case {
        const char* what;
        std::vector<std::string> extra_env;
        std::string err;
    };
    const Case cases[] = {
        {"no display named",
         {},
         lacks +
             "zeltox: no display to open the window on (neither DISPLAY nor "
             "WAYLAND_DISPLAY is set): " +
             what_to_do},
        {"an X display that is not there",
         {"DISPLAY=" + x},
         lacks + "zeltox: no display to open the window on (DISPLAY=" + x + " does not answer): " + what_to_do},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> e = env;
        e.push_back("ASAN_OPTIONS=detect_leaks=0");
        e.insert(e.end(), c.extra_env.begin(), c.extra_env.end());
        const e2e::ProgramRun run = e2e::run_program(game, {"--data", data, "--user-dir", user}, e, root);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    const e2e::ProgramRun paths = e2e::run_program(game, {"--print-paths", "--data", data}, env, root);
    EXPECT_NE(paths.out.find("data set lacks: ZARORI1.PIC ZARORI4.PIC "), std::string::npos)
        << "without --user-dir the picture in " << user << " is not seen: " << paths.out;
}

// --config reads another file in place of zeltox.conf (which is then not
// read at all), names it in --print-paths, and a bare name is taken from
// the directory the game was started in.
TEST_F(GamePaths, ConfigFlagReadsAnotherFileInsteadOfTheUsualOne) {
    put_data(root + "/share/zeltox");
    fs::create_directories(home + "/.config/zeltox");
    std::ofstream(home + "/.config/zeltox/zeltox.conf") << "user-dir = /from/usual\ncolour = blue\n";
    std::ofstream(root + "/other.conf") << "user-dir = /from/other\nscale = 0\n";
    for (const std::string& named : {root + "/other.conf", std::string("other.conf")}) {
        SCOPED_TRACE(named);
        const e2e::ProgramRun run = e2e::run_program(game, {"--print-paths", "--config", named}, env, root);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("config file: " + root + "/other.conf\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("user directory: /from/other\n"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(root + "/other.conf:2: scale takes"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("colour"), std::string::npos) << "the usual file is not read: " << run.err;
    }
    // A file that is not there yet is no error: the write-back makes it.
    const e2e::ProgramRun fresh = e2e::run_program(game, {"--print-paths", "--config=new.conf"}, env, root);
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("config file: " + root + "/new.conf\n"), std::string::npos) << fresh.out;
    EXPECT_NE(fresh.out.find("user directory: " + home + "/.local/share/zeltox\n"), std::string::npos) << fresh.out;

    const e2e::ProgramRun bare = e2e::run_program(game, {"--config"}, env, root);
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.err, "zeltox: --config needs a file\n");
}

// A config that is no file to read is one line naming it, and the game
// goes on with the defaults: it never waits on a FIFO nor reads /dev/zero
// without end. Each run is bounded, so a hang fails instead of stalling.
TEST_F(GamePaths, AConfigThatCannotBeReadIsOneLineAndTheDefaults) {
    put_data(root + "/share/zeltox");
    const std::string dir = home + "/.config/zeltox", conf = dir + "/zeltox.conf";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> extra_env;
        std::string says;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0); }, {}, conf + " is not a regular file (a FIFO)"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", conf); }, {},
         conf + " is not a regular file (a character device)"},
        {"too large",
         [&] {
             std::ofstream big(conf, std::ios::binary);
             big << "user-dir = /from/conf\n" << std::string(2u << 20, '#');
         },
         {}, conf + " is larger than 1048576 bytes"},
        {"a symlink loop", [&] { fs::create_symlink(conf, conf); }, {}, conf + " is a symlink loop"},
        {"$XDG_CONFIG_HOME a file", [&] { std::ofstream(root + "/config-file") << "x"; },
         {"XDG_CONFIG_HOME=" + root + "/config-file"},
         root + "/config-file is not a directory, so " + root + "/config-file/zeltox/zeltox.conf cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        std::vector<std::string> e = env;
        e.insert(e.end(), c.extra_env.begin(), c.extra_env.end());
        const e2e::ProgramRun run = e2e::run_program("/usr/bin/timeout", {"20", game, "--print-paths"}, e, root);
        EXPECT_EQ(run.status, 0) << "124: it hung";
        EXPECT_EQ(run.err, "zeltox: " + c.says + "; its settings are not used\n");
        EXPECT_NE(run.out.find("user directory: " + home + "/.local/share/zeltox\n"), std::string::npos) << run.out;
    }
}

// A config saved with a byte-order mark reads its first key; a NUL and a
// CR in a value are shown escaped, the message whole.
TEST_F(GamePaths, AByteOrderMarkAndControlBytesInTheConfig) {
    put_data(root + "/share/zeltox");
    fs::create_directories(home + "/.config/zeltox");
    const std::string conf = home + "/.config/zeltox/zeltox.conf";
    const char text[] = "\xEF\xBB\xBFuser-dir = /from/conf\nscale = 2\0 9\nmusic = yes\rno\n";
    write_bytes(conf, Bytes(text, text + sizeof text - 1));
    const e2e::ProgramRun run = e2e::run_program(game, {"--print-paths"}, env, root);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("user directory: /from/conf\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "zeltox: " + conf + ":2: scale takes a whole number 1..16, not '2\\0 9'\n" +
                           "zeltox: " + conf + ":3: music takes yes or no, not 'yes\\rno'\n");
}

#endif

// The runner's script and journal and the level tools' inputs, named as a
// FIFO or a device: refused at once with the name, never waited on.
TEST_F(Paths, InputsThatAreNoRegularFilesAreRefusedAtOnce) {
    put_data(root + "/data");
    const std::string fifo = root + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--script FIFO", ZELTOX_HEADLESS_BIN, {"--dir", root + "/data", "--script", fifo}, 1,
         "--script: cannot read '" + fifo + "': " + fifo + " is not a regular file (a FIFO)"},
        {"--script /dev/zero", ZELTOX_HEADLESS_BIN, {"--dir", root + "/data", "--script", "/dev/zero"}, 1,
         "/dev/zero is not a regular file (a character device)"},
        {"--replay FIFO", ZELTOX_HEADLESS_BIN, {"--dir", root + "/data", "--replay", fifo}, 1,
         "cannot read the journal " + fifo + ": " + fifo + " is not a regular file (a FIFO)"},
        {"export FIFO", ZELTOX_LEVELS_BIN, {"export", fifo}, 2, fifo + " is not a regular file (a FIFO)"},
        {"import FIFO", ZELTOX_LEVELS_BIN, {"import", fifo}, 2, fifo + " is not a regular file (a FIFO)"},
        {"check /dev/zero", ZELTOX_LEVELS_BIN, {"check", "/dev/zero"}, 2,
         "/dev/zero is not a regular file (a character device)"},
        {"render data FIFO", ZELTOX_LEVELS_BIN,
         {"render", root + "/data/VIDUVI.LEV", "--data", root + "/fifo-data", "--level", "0", "-o", root + "/x.png"},
         2, "ZARORI1.PIC is not a regular file (a FIFO)"},
    };
    fs::create_directories(root + "/fifo-data");
    ASSERT_EQ(::mkfifo((root + "/fifo-data/ZARORI1.PIC").c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"20", c.program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const e2e::ProgramRun run = e2e::run_program("/usr/bin/timeout", args, {"HOME=" + home}, root);
        EXPECT_EQ(run.status, c.status) << "124: it hung; " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
