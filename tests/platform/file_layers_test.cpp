// The layered working directory through the DOS file calls: reads look in
// the user layer, then the data layer; writes go only to the user layer,
// which is made on the first write.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/common/file_layers.h"
#include "platform/dos.h"
#include "platform/headless_fixture.h"

namespace {

namespace fs = std::filesystem;

class FileLayers : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        data = dir + "/data";
        user = dir + "/home/.local/share/zeltox";  // three levels that do not exist yet
        fs::create_directory(data);
        headless_set_layers(user.c_str(), data.c_str());
    }

    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // What the game reads under name: its bytes, or "missing".
    static std::string game_reads(const char* name) {
        const int h = dos_open_read(name);
        if (h < 0) return "missing";
        std::string bytes(static_cast<size_t>(dos_file_length(h)), '\0');
        bytes.resize(static_cast<size_t>(dos_read(h, bytes.data(), static_cast<int32_t>(bytes.size()))));
        dos_close(h);
        return bytes;
    }

    // Every entry under root, as paths relative to it.
    static std::string tree(const std::string& root) {
        std::string out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out += fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : "") + "\n";
        return out;
    }

    std::string data, user;
};

TEST_F(FileLayers, ReadsTheUserLayerFirstThenTheData) {
    struct Case {
        const char* name;
        const char* in_data;  // nullptr: no file
        const char* in_user;
        const char* read;
    };
    const Case cases[] = {
        {"ONLY.DAT", "data", nullptr, "data"},
        {"BOTH.DAT", "data", "user", "user"},   // a user file shadows the data set's
        {"EMPTY.DAT", "data", "", ""},          // even when it is empty
        {"MINE.DAT", nullptr, "user", "user"},  // files the data set never had
        {"NONE.DAT", nullptr, nullptr, "missing"},
    };
    fs::create_directories(user);
    for (const Case& c : cases) {
        if (c.in_data) put(data + "/" + c.name, c.in_data);
        if (c.in_user) put(user + "/" + c.name, c.in_user);
    }
    for (const Case& c : cases) EXPECT_EQ(game_reads(c.name), c.read) << c.name;
}

TEST_F(FileLayers, NamesMatchIgnoringCaseInEachLayer) {
    fs::create_directories(user);
    put(data + "/viduvi.lev", "data");
    put(data + "/Z88.FNT", "font");
    put(user + "/Quenda.Dat", "scores");
    EXPECT_EQ(game_reads("VIDUVI.LEV"), "data");
    EXPECT_EQ(game_reads("z88.fnt"), "font");
    EXPECT_EQ(game_reads("QUENDA.DAT"), "scores");

    // A write replaces the user layer's file under its own spelling.
    ASSERT_TRUE(dos_write_file("QUENDA.DAT", "new", 3));
    EXPECT_EQ(contents(user + "/Quenda.Dat"), "new");
    EXPECT_EQ(tree(user), "Quenda.Dat\n");
}

TEST_F(FileLayers, WritesGoToTheUserLayerMadeOnTheFirstWrite) {
    put(data + "/VIDUVI.LEV", "original");
    EXPECT_FALSE(fs::exists(user));
    EXPECT_EQ(game_reads("VIDUVI.LEV"), "original");
    EXPECT_FALSE(fs::exists(user)) << "a read must not create the user directory";

    ASSERT_TRUE(dos_write_file("VIDUVI.LEV", "edited", 6));
    EXPECT_EQ(contents(data + "/VIDUVI.LEV"), "original");
    EXPECT_EQ(contents(user + "/VIDUVI.LEV"), "edited");
    EXPECT_EQ(game_reads("VIDUVI.LEV"), "edited");
    EXPECT_EQ(tree(data), "VIDUVI.LEV\n");
    EXPECT_EQ(tree(user), "VIDUVI.LEV\n") << "no temporary file is left";
    struct stat st;
    ASSERT_EQ(::stat(user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(FileLayers, AUserDirectoryThatCannotBeMadeFailsTheWriteAndKeepsTheData) {
    put(data + "/QUENDA.DAT", "scores");
    put(dir + "/home", "a file where a directory should be");
    EXPECT_FALSE(dos_write_file("QUENDA.DAT", "new", 3));
    EXPECT_EQ(contents(data + "/QUENDA.DAT"), "scores");
    EXPECT_EQ(game_reads("QUENDA.DAT"), "scores");
    EXPECT_EQ(headless_trace().find("write"), std::string::npos) << headless_trace();
}

TEST_F(FileLayers, OneDirectoryForBothLayersIsAPlainDirectory) {
    headless_set_dir(data.c_str());
    EXPECT_EQ(file_layers_user_dir(), data);
    EXPECT_EQ(file_layers_data_dir(), data);
    put(data + "/QUENDA.DAT", "old");
    ASSERT_TRUE(dos_write_file("QUENDA.DAT", "new", 3));
    EXPECT_EQ(contents(data + "/QUENDA.DAT"), "new");
    EXPECT_EQ(game_reads("QUENDA.DAT"), "new");
    EXPECT_FALSE(fs::exists(user));
}

}  // namespace
