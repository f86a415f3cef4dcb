// zeltox-forge as a tool: the files it writes, the same bytes on every
// run, the player's files it leaves alone, write failures, previews.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "forge_output.h"
#include "formats/png/png.h"
#include "platform/common/host_paths.h"

namespace {

using forge_test::Bytes;
using forge_test::TempDir;

// Every file the game reads, with the size the game takes (exact, or the
// largest its buffer holds).
struct FileRule {
    const char* name;
    // Both bounds are inclusive. Each minimum in the table is at least 1, so an empty file fails
    // for every name.
    size_t min_size;
    size_t max_size;
};

// The order here is free, because the listing test sorts its copy before comparing. A file the
// tool gains or loses needs its row changed too: the whole directory listing is compared, not just
// these names.
const std::vector<FileRule> GAME_FILES = {
    {"ZARORI0.PIC", 64000, 64000},
    {"ZARORI1.PIC", 64000, 64000},
    {"ZARORI3.PIC", 64000, 64000},
    {"ZARORI4.PIC", 64000, 64000},
    {"ZARORI6.PIC", 64000, 64000},
    {"ZARORI7.PIC", 64000, 64000},
    {"ZARORI8.PIC", 64000, 64000},
    {"ZARORI9.PIC", 64000, 64000},
    {"ZARORI10.PIC", 64000, 64000},
    {"ZARORI11.PIC", 64000, 64000},
    {"ZARORI12.PIC", 64000, 64000},
    {"ZARORI13.PIC", 64000, 64000},
    {"ZARORI0.PAL", 768, 768},
    {"Z88.FNT", 2048, 2048},
    {"VIDUVI.LEV", 20250, 20250},
    {"REZIRA2.PCC", 128 + 1 + 769, 64000 + 128},
    {"REZIRA3.PCC", 128 + 1 + 769, 64000 + 128},
    {"REZIRA4.PCC", 128 + 1 + 769, 64000 + 128},
    {"ZELO1.MSD", 1, 20000},
    {"ZELO2.MSD", 1, 20000},
    {"ZELO3.MSD", 1, 20000},
    {"ZELO4.MSD", 1, 20000},
    {"S1.VOC", 1, 65000},
    {"S2.VOC", 1, 65000},
    {"S3.VOC", 1, 65000},
    {"SCT.DAT", 5, 65535},
    {"QUENDA.DAT", 209, 209},
};

// The icons an install picks up, in the order files_in lists them.
const std::vector<std::string> ICON_FILES = {"zeltox-128.png", "zeltox-16.png", "zeltox-256.png",
                                             "zeltox-32.png",  "zeltox-48.png", "zeltox-64.png"};

// directory_iterator promises no order, so the names are sorted to make listings comparable. The
// order is by byte, which puts "zeltox-128.png" before "zeltox-16.png". Subdirectories appear by
// name but are not entered.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ForgeTool, WritesEveryFileTheGameReadsAndNothingElse) {
    TempDir dir;
    const auto run = forge_test::run_forge({dir.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected;
    for (const FileRule& rule : GAME_FILES) {
        expected.push_back(rule.name);
        const Bytes b = forge_test::read_file(dir.file(rule.name));
        EXPECT_GE(b.size(), rule.min_size) << rule.name;
        EXPECT_LE(b.size(), rule.max_size) << rule.name;
    }
    // The icons sit in a subdirectory, which the top-level listing shows as one entry.
    expected.push_back("icons");
    std::sort(expected.begin(), expected.end());
    // No temporary left behind.
    EXPECT_EQ(files_in(dir.path()), expected);
    // ICON_FILES is compared as it stands, so it must stay in byte order.
    EXPECT_EQ(files_in(dir.file("icons")), ICON_FILES);
}

// The window's list of a whole set, held against what the game reads:
// nothing is missing from a forged set, and each file taken away is named.
TEST(ForgeTool, TheWindowFindsNothingMissingFromAForgedSet) {
    TempDir dir;
    ASSERT_EQ(forge_test::run_forge({dir.path()}).status, 0);
    EXPECT_EQ(host_missing_data_files(dir.path(), dir.path()), std::vector<std::string>{});
    for (const FileRule& rule : GAME_FILES) {
        if (std::string(rule.name) == "QUENDA.DAT") continue;  // the player's file: none is no fault
        const std::string moved = dir.file(std::string(rule.name) + ".away");
        std::filesystem::rename(dir.file(rule.name), moved);
        EXPECT_EQ(host_missing_data_files(dir.path(), dir.path()), std::vector<std::string>{rule.name});
        std::filesystem::rename(moved, dir.file(rule.name));
    }
}

TEST(ForgeTool, TwoRunsGiveTheSameBytes) {
    // Two fresh directories, since a second run into the first would keep the player's files
    // already there and compare them with themselves.
    TempDir a, b;
    ASSERT_EQ(forge_test::run_forge({a.path()}).status, 0);
    ASSERT_EQ(forge_test::run_forge({b.path()}).status, 0);
    for (const FileRule& rule : GAME_FILES)
        EXPECT_EQ(forge_test::read_file(a.file(rule.name)), forge_test::read_file(b.file(rule.name))) << rule.name;
    for (const std::string& icon : ICON_FILES)
        EXPECT_EQ(forge_test::read_file(a.file("icons/" + icon)), forge_test::read_file(b.file("icons/" + icon)))
            << icon;
}

TEST(ForgeTool, PlayersFilesAreKeptUnlessForced) {
    TempDir dir;
    // The right size but bytes of their own, so a kept file can be told from a forged one by
    // content.
    const Bytes edited(20250, 7);
    const Bytes scores(209, 9);
    forge_test::write_file(dir.file("VIDUVI.LEV"), edited);
    forge_test::write_file(dir.file("QUENDA.DAT"), scores);
    // Ten bytes is a wrong size for a picture, so finding 64000 afterwards proves it was
    // rewritten.
    forge_test::write_file(dir.file("ZARORI0.PIC"), Bytes(10, 1));

    ASSERT_EQ(forge_test::run_forge({dir.path()}).status, 0);
    EXPECT_EQ(forge_test::read_file(dir.file("VIDUVI.LEV")), edited);
    EXPECT_EQ(forge_test::read_file(dir.file("QUENDA.DAT")), scores);
    // Pictures are the forge's own and are always renewed.
    EXPECT_EQ(forge_test::read_file(dir.file("ZARORI0.PIC")).size(), 64000u);

    // Runs in the same directory on purpose: the edited files survived the plain run, so only
    // --force can account for their replacement.
    ASSERT_EQ(forge_test::run_forge({"--force", dir.path()}).status, 0);
    EXPECT_EQ(forge_test::read_file(dir.file("VIDUVI.LEV")), forge_test::forged("VIDUVI.LEV"));
    EXPECT_EQ(forge_test::read_file(dir.file("QUENDA.DAT")), forge_test::forged("QUENDA.DAT"));
}

// A first run gets the table the game's clear button makes, not zeros.
TEST(ForgeTool, HighScoresStartAsTheDefaultTable) {
    TempDir dir;
    ASSERT_EQ(forge_test::run_forge({dir.path()}).status, 0);
    const Bytes b = forge_test::read_file(dir.file("QUENDA.DAT"));
    // Must stop the test on failure, as the loop below indexes up to the last byte.
    ASSERT_EQ(b.size(), 209u);
    for (int k = 0; k < 11; ++k) {
        // Eleven little-endian 4-byte scores fill bytes 0 to 43, then eleven 15-byte names fill 44
        // to 208. For k = 3 the score is in bytes 12 to 15 and the name starts at 89.
        const int32_t score =
            static_cast<int32_t>(b[k * 4] | b[k * 4 + 1] << 8 | b[k * 4 + 2] << 16 | b[k * 4 + 3] << 24);
        // The string ends at the first zero byte, so padding after it is not compared.
        const std::string name(reinterpret_cast<const char*>(&b[44 + 15 * k]));
        // Scores climb with the slot, from 300 at k = 0 to 2550 at k = 9. The eleventh slot holds
        // 0 and an empty name.
        EXPECT_EQ(score, k < 10 ? 300 + 250 * k : 0) << k;
        EXPECT_EQ(name, k < 10 ? "QUENDARIK" : "") << k;
    }
}

TEST(ForgeTool, FailuresExitNonZeroWithAMessage) {
    TempDir dir;
    // A directory where a file should go cannot be replaced.
    std::filesystem::create_directory(dir.file("Z88.FNT"));
    auto run = forge_test::run_forge({dir.path()});
    EXPECT_NE(run.status, 0);
    // The message has to name the file that failed, not just report an error.
    EXPECT_NE(run.err.find("Z88.FNT"), std::string::npos) << run.err;
    // A failed run must clean up as well: no name left at the top level may contain "tmp".
    for (const std::string& name : files_in(dir.path())) EXPECT_EQ(name.find("tmp"), std::string::npos) << name;

    // An output directory below a plain file cannot be made.
    forge_test::write_file(dir.file("plain"), Bytes(1, 0));
    // "plain" is a regular file, so no directory can be created beneath it.
    run = forge_test::run_forge({dir.file("plain") + "/out"});
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(run.err.empty());

    // No directory, an unknown option, and one argument too many: each must end in the usage text.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--bogus", dir.path()}, {"a", "b"}}) {
        run = forge_test::run_forge(args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("usage"), std::string::npos);
    }
}

TEST(ForgeTool, PreviewsShowThePicturesThroughThePalette) {
    TempDir dir;
    ASSERT_EQ(forge_test::run_forge({"--preview", dir.path()}).status, 0);
    const Bytes& pal = forge_test::forged_palette();
    for (const char* name : {"ZARORI0", "ZARORI1", "ZARORI3", "ZARORI4", "ZARORI6", "ZARORI7", "ZARORI8", "ZARORI9",
                             "ZARORI10", "ZARORI11", "ZARORI12", "ZARORI13"}) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels, rgb;
        ASSERT_TRUE(png_read_indexed(dir.file(std::string(name) + ".png").c_str(), &w, &h, &pixels, &rgb)) << name;
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 200);
        // The PNG keeps palette indices, so its pixels must equal the picture file byte for byte.
        EXPECT_EQ(Bytes(pixels.begin(), pixels.end()), forge_test::forged(std::string(name) + ".PIC")) << name;
        // Widens 6-bit components to 8 bits by repeating the top two bits at the bottom: 63 gives
        // 252 | 3 = 255, and 32 gives 128 | 2 = 130. The loop covers entries 0 to 254; entry 255
        // is not compared.
        for (int i = 0; i < 255 * 3; ++i)
            ASSERT_EQ(rgb[i], (pal[i] << 2) | (pal[i] >> 4)) << name << " entry " << i / 3;
    }
    // These have no raw 320 by 200 picture file to compare with, so they only have to decode as
    // indexed PNGs.
    for (const char* name : {"tiles.png", "REZIRA2.png", "REZIRA3.png", "REZIRA4.png"}) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels, rgb;
        EXPECT_TRUE(png_read_indexed(dir.file(name).c_str(), &w, &h, &pixels, &rgb)) << name;
    }
}

}  // namespace
