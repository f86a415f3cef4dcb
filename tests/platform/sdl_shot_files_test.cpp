// F12's files: their names, the 4:3 copy, and never replacing a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/png/png.h"
#include "platform/common/atomic_write.h"
#include "platform/settings/shot_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary. A file that can't be opened gives an empty string, so comparing
// with a non-empty text also fails when the file is gone.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a scratch folder of its own, a 320x200 page and a 256-colour palette. Tests that
// need the target folder beforehand make it themselves.
class ShotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_scratch_dir("zeltox-shots");
        // A fatal failure here keeps the test body from running, so no path is built on an empty
        // root.
        ASSERT_FALSE(root.empty());
        dir = root + "/Bilder/zeltox";  // not there yet
        // Neighbouring columns and rows differ, so a shifted or swapped pixel shows: x 300, y 10
        // gives 294, stored as 38.
        for (int i = 0; i < 64000; ++i) page[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
        // Runs through all byte values, so a palette cut to fewer bits would not compare equal.
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(255 - i % 256);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root, dir;
    uint8_t page[64000];
    uint8_t palette[768];
};

TEST_F(ShotFiles, NameIsTheLocalDateAndTime) {
    // tm_year counts from 1900 and tm_mon from 0, so month 0 must come out as 01. The single
    // digits check the zero padding.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(shot_base_name(t), "zeltox-20260102-030405");
}

TEST_F(ShotFiles, WritesThePageAndItsFourToThreeCopy) {
    const std::string path = shot_write_png(dir, "zeltox-20260102-030405", page, palette);
    ASSERT_EQ(path, dir + "/zeltox-20260102-030405.png");
    int w = 0, h = 0;
    std::vector<uint8_t> pixels, pal;
    ASSERT_TRUE(png_read_indexed(path.c_str(), &w, &h, &pixels, &pal));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(pixels, std::vector<uint8_t>(page, page + 64000));
    EXPECT_EQ(pal, std::vector<uint8_t>(palette, palette + 768));

    ASSERT_TRUE(png_read_indexed((dir + "/zeltox-20260102-030405-1280x960.png").c_str(), &w, &h, &pixels, &pal));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 960);
    EXPECT_EQ(pal, std::vector<uint8_t>(palette, palette + 768));
    // Whole pixels: 4 across; down, 4 or 5 rows each, 200 rows in all, in order.
    int runs = 0;
    for (int y = 0; y < 960; ++y) {
        // Rows 0 to 4 come from source row 0 and rows 20 to 23 from source row 4: five source rows
        // fill 24.
        const int src_y = y * 200 / 960;
        for (int x = 0; x < 1280; ++x)
            if (pixels[static_cast<size_t>(y) * 1280 + x] != page[src_y * 320 + x / 4]) FAIL() << x << "," << y;
        // Counts where a new source row starts. Row 0 needs its own test because -200 / 960
        // truncates to 0, which equals its source row.
        runs += y == 0 || (y - 1) * 200 / 960 != src_y;
    }
    EXPECT_EQ(runs, 200);
    // Nothing else is left in the folder (no temporary file).
    int files = 0;
    // The iterator lists dot files too, so a hidden leftover would be counted.
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(ShotFiles, AnExistingFileIsNeverReplaced) {
    fs::create_directories(dir);
    const std::string base = dir + "/zeltox-20260102-030405";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // shot is taken.
    std::ofstream(base + ".png") << "earlier shot";
    std::ofstream(base + "-2-1280x960.png") << "a copy without its page";
    const std::string path = shot_write_png(dir, "zeltox-20260102-030405", page, palette);
    EXPECT_EQ(path, base + "-3.png") << "-2 is taken by half a pair";
    EXPECT_EQ(contents(base + ".png"), "earlier shot");
    EXPECT_EQ(contents(base + "-2-1280x960.png"), "a copy without its page");
    EXPECT_FALSE(fs::exists(base + "-2.png"));
    EXPECT_TRUE(fs::exists(base + "-3-1280x960.png"));
    // And again, in the same second.
    EXPECT_EQ(shot_write_png(dir, "zeltox-20260102-030405", page, palette), base + "-4.png");

    // Text files are numbered apart from the pictures: the first takes the plain name although the
    // PNG names are used up to -4.
    EXPECT_EQ(shot_write_text(dir, "zeltox-20260102-030405", "text\n"), base + ".txt");
    EXPECT_EQ(shot_write_text(dir, "zeltox-20260102-030405", "again\n"), base + "-2.txt");
    EXPECT_EQ(contents(base + ".txt"), "text\n");
}

// Symlinks planted at every temporary name a shot could go through are
// never written through: the shots land as files of their own.
TEST_F(ShotFiles, APlantedSymlinkAtATemporaryNameIsNotFollowed) {
    const std::string victim = root + "/victim";
    std::ofstream(victim) << "precious";
    fs::create_directories(dir);
    const std::string base = "zeltox-20260102-030405";
    // The temporary names contain the process id, so the links are made with this process's own.
    for (const std::string& name : {base + ".png", base + "-1280x960.png", base + ".txt"})
        fs::create_symlink(victim, dir + "/" + atomic_write_temp_name(name, getpid()));
    fs::create_symlink(victim, dir + "/.zeltox-shot-" + std::to_string(getpid()) + ".tmp");
    EXPECT_EQ(shot_write_png(dir, base, page, palette), dir + "/" + base + ".png");
    EXPECT_EQ(shot_write_text(dir, base, "text\n"), dir + "/" + base + ".txt");
    EXPECT_EQ(contents(victim), "precious");
    // symlink_status looks at the entry itself; following a link would report the victim, a
    // regular file, and hide the mistake.
    for (const std::string& name : {base + ".png", base + "-1280x960.png", base + ".txt"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/" + name))) << name;
    EXPECT_EQ(contents(dir + "/" + base + ".txt"), "text\n");
}

TEST_F(ShotFiles, AFolderThatCannotBeMadeWritesNothing) {
    // A regular file where a parent folder belongs makes creation fail even for root, which
    // permissions would not.
    std::ofstream(root + "/Bilder") << "a file in the way";
    EXPECT_EQ(shot_write_png(dir, "zeltox-20260102-030405", page, palette), "");
    EXPECT_EQ(shot_write_text(dir, "zeltox-20260102-030405", "x"), "");
}

}  // namespace
