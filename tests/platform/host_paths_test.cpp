// Where an installed game looks for its data set and keeps the player's
// files: the search list from flags and XDG variables, the choice of the
// first directory holding a data set, and the message when none does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/host_paths.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes a candidate list as text, one "dir <origin>" line each, so that one comparison checks
// paths, origins and order together. The tests follow a game's start: host_data_candidates builds
// the list from the flag, a HostEnv and the binary's directory, host_choose_data_dir picks an
// index from it, and the message functions put into words what was not found. HostEnv is filled by
// hand here, so the expected paths do not depend on the machine. The tests that need real files
// make them in scratch directories.
std::string listed(const std::vector<DataCandidate>& list) {
    std::string out;
    for (const DataCandidate& c : list) out += c.dir + " <" + c.origin + ">\n";
    return out;
}

TEST(HostPaths, DataSearchListInOrder) {
    struct Case {
        const char* what;
        std::string flag;
        HostEnv env;
        std::string exe_dir;
        std::string expected;
    };
    // The named environments below are copies of this one with a value or two added, while
    // homeless has nothing set at all.
    HostEnv plain;
    plain.home = "/home/p";
    HostEnv xdg = plain;
    xdg.xdg_data_home = "/xdg/data";
    // Four entries of which two survive: "/opt/share/" loses its slash, "relative/share" and the
    // empty entry between the two colons are skipped, and "/usr/share" stays.
    xdg.xdg_data_dirs = "/opt/share/:relative/share::/usr/share";
    HostEnv relative = plain;
    relative.xdg_data_home = "not/absolute";
    HostEnv named = plain;
    named.zeltox_data = "/from/env";
    HostEnv homeless;
    // The order is beside the binary, the user's data home, then the system directories. An empty
    // exe_dir drops the first, no home drops the second, and unset XDG_DATA_DIRS gives the two
    // /usr defaults. A flag or $ZELTOX_DATA replaces the whole list and is used as given, with
    // nothing appended.
    const Case cases[] = {
        {"defaults", "", plain, "/build",
         "/build/data <beside the binary>\n/home/p/.local/share/zeltox/data <$XDG_DATA_HOME>\n"
         "/usr/local/share/zeltox <$XDG_DATA_DIRS>\n/usr/share/zeltox <$XDG_DATA_DIRS>\n"},
        {"XDG values; relative and empty entries skipped, trailing slash dropped", "", xdg, "",
         "/xdg/data/zeltox/data <$XDG_DATA_HOME>\n/opt/share/zeltox <$XDG_DATA_DIRS>\n"
         "/usr/share/zeltox <$XDG_DATA_DIRS>\n"},
        {"a relative XDG_DATA_HOME is ignored", "", relative, "",
         "/home/p/.local/share/zeltox/data <$XDG_DATA_HOME>\n/usr/local/share/zeltox <$XDG_DATA_DIRS>\n"
         "/usr/share/zeltox <$XDG_DATA_DIRS>\n"},
        {"$ZELTOX_DATA alone", "", named, "/build", "/from/env <$ZELTOX_DATA>\n"},
        {"--data wins over $ZELTOX_DATA", "/flag", named, "/build", "/flag <--data>\n"},
        {"no home", "", homeless, "", "/usr/local/share/zeltox <$XDG_DATA_DIRS>\n/usr/share/zeltox <$XDG_DATA_DIRS>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(host_data_candidates(c.flag, c.env, c.exe_dir)), c.expected) << c.what;
}

TEST(HostPaths, UserConfigAndPictureDirectories) {
    HostEnv env;
    // With neither a home nor XDG values the answer is an empty string, not a path relative to the
    // working directory.
    EXPECT_EQ(host_user_dir(env), "");
    EXPECT_EQ(host_config_file(env), "");
    env.home = "/home/p";
    EXPECT_EQ(host_user_dir(env), "/home/p/.local/share/zeltox");
    EXPECT_EQ(host_config_file(env), "/home/p/.config/zeltox/zeltox.conf");
    // An XDG value wins over the home directory, and each one moves just its own path: data to /d,
    // config to /c.
    env.xdg_data_home = "/d";
    env.xdg_config_home = "/c";
    EXPECT_EQ(host_user_dir(env), "/d/zeltox");
    EXPECT_EQ(host_config_file(env), "/c/zeltox/zeltox.conf");

    const std::string tmp = make_scratch_dir("zeltox-pics");
    ASSERT_FALSE(tmp.empty());
    env.home = tmp;
    // Clearing this makes the config directory fall back to .config under the home, where
    // user-dirs.dirs is written below.
    env.xdg_config_home = "";
    // The fallback directory comes back as it was given, without "zeltox" appended.
    EXPECT_EQ(host_pictures_dir(env, "/user"), "/user") << "no pictures folder known";
    fs::create_directories(tmp + "/.config");
    std::ofstream(tmp + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                   << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // $HOME inside the file is replaced by env.home, and the desktop entry before the pictures
    // entry is passed over.
    EXPECT_EQ(host_pictures_dir(env, "/user"), tmp + "/Bilder/zeltox");
    // A value set in the environment wins over the file, which still names Bilder.
    env.xdg_pictures_dir = "/pics";
    EXPECT_EQ(host_pictures_dir(env, "/user"), "/pics/zeltox");
    fs::remove_all(tmp);
}

// Gives each test its own scratch directory and removes it with all its contents afterwards, so
// files from one test cannot count as found in another.
class DataChoice : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_scratch_dir("zeltox-search");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override { fs::remove_all(root); }
    // Makes a directory under root and returns its full path. Each file holds just "x", so what
    // the tests see depends on names, not contents. The temporary streams close at the end of
    // their statement, so the files are complete on return.
    std::string make(const std::string& name, const std::vector<std::string>& files) {
        const std::string d = root + "/" + name;
        fs::create_directories(d);
        for (const std::string& f : files) std::ofstream(d + "/" + f) << "x";
        return d;
    }
    std::string root;
};

TEST_F(DataChoice, FirstDirectoryHoldingAnyDataFileIsChosen) {
    const std::vector<DataCandidate> list = {
        {root + "/absent", "--data"},
        {make("unrelated", {"README", "QUENDA.DAT"}), "a"},  // a score table alone is no data set
        {make("partial", {"sct.dat"}), "b"},                 // one file of the set, any case
        {make("full", {"Z88.FNT", "ZARORI0.PIC", "VIDUVI.LEV"}), "c"},
    };
    // Index 2 wins although index 3 holds more of the set: order decides, not completeness.
    EXPECT_EQ(host_choose_data_dir(list), 2);
    // The result is an index into the list passed in, so the swapped pair gives 0.
    EXPECT_EQ(host_choose_data_dir({list[3], list[2]}), 0);
    EXPECT_EQ(host_choose_data_dir({list[0], list[1]}), -1);
    // A directory named like a data file does not count.
    fs::create_directories(root + "/dirs/Z88.FNT");
    EXPECT_FALSE(host_holds_data_set(root + "/dirs"));
}

TEST_F(DataChoice, NoDataMessageIsOneLineNamingEveryPlaceAndTheForge) {
    const std::vector<DataCandidate> list = {{"/a/data", "beside the binary"}, {"/usr/share/zeltox", "$XDG_DATA_DIRS"}};
    const std::string m = host_no_data_message(list);
    EXPECT_EQ(m.find('\n'), std::string::npos);
    for (const char* part : {"/a/data (beside the binary)", "/usr/share/zeltox ($XDG_DATA_DIRS)", "zeltox-forge DIR",
                             "--data DIR", "Z88.FNT"})
        EXPECT_NE(m.find(part), std::string::npos) << part << " in: " << m;
}

TEST_F(DataChoice, MissingFilesAreThoseInNeitherLayer) {
    const std::string user = make("user", {"zarori1.pic", "QUENDA.DAT"});
    // The ".bak" name must not pass for ZARORI1.PIC; that file is found through its lower-case
    // name in the user layer.
    const std::string data = make("data", {"ZARORI0.PIC", "Z88.FNT", "ZARORI1.PIC.bak"});
    fs::create_directories(data + "/SCT.DAT");  // a directory is no file
    const std::vector<std::string> missing = host_missing_data_files(user, data);
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "ZARORI1.PIC"), missing.end()) << "the user layer counts";
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "Z88.FNT"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "SCT.DAT"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "QUENDA.DAT"), missing.end()) << "the player's file";
    EXPECT_EQ(missing.front(), "ZARORI3.PIC");
    // Three files of the set are found: ZARORI0.PIC, ZARORI1.PIC and Z88.FNT. With the 23 missing
    // that makes a set of 26.
    EXPECT_EQ(missing.size(), 23u);

    EXPECT_EQ(host_missing_data_message("/d", {"S1.VOC"}),
              "the data set in /d lacks S1.VOC; the game goes on without it, as a PC without it would (pictures "
              "stay black, sounds silent); \"zeltox-forge DIR\" writes a whole set");
    // Several names are joined by commas with "and" before the last, and "it" becomes "them".
    EXPECT_NE(
        host_missing_data_message("/d", {"A", "B", "C"}).find(" lacks A, B and C; the game goes on without them,"),
        std::string::npos);
}

}  // namespace
