// Saving the level set from the editor: the question, the whole file, a
// save that cannot be written leaving the old file, and a set from anywhere
// going through the editor and back out unchanged.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"

namespace editor_test {
namespace {

const std::string SAVE = click(300, 170);

Bytes set_bytes() {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(game.level_set);
    return Bytes(p, p + LEVEL_SET_SIZE);
}

class SaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Level 0 complete, so the editor opens at the empty level 1; some
        // bytes everywhere else, so the file shows every record.
        for (int i = 2; i < LEVEL_COUNT; ++i) {
            level(i).goal_field[cell_index(i % 6 + 1, i % 5 + 1)] = static_cast<TileId>(i % 71 + 1);
            level(i).start_tile = static_cast<TileId>(i);
        }
        make_complete(0, 1);
    }

    std::string path() const { return dir_ + "/VIDUVI.LEV"; }
};

TEST_F(SaveTest, YesWritesTheWholeSet) {
    script(WARNING_OK + SAVE + "shot question\n" + YES + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(read_bytes(path()), set_bytes());
    EXPECT_EQ(trace_count("write VIDUVI.LEV 20250"), 1);
    const Bytes question = shot("question");
    ASSERT_FALSE(question.empty());
    EXPECT_EQ(box_line(question.data(), 0), "LEVEL SPEICHERN ?");
    EXPECT_EQ(box_line(question.data(), 1), "");
    EXPECT_EQ(box_line(question.data(), 2), "ALLE LEVEL");
    EXPECT_EQ(box_line(question.data(), 3), "SPEICHERN?");
}

TEST_F(SaveTest, NoWritesNothingButThePassedCheckClearsTheMark) {
    // Tile 0 on an empty cell: changed, but still empty, so the check passes.
    script(WARNING_OK + click(270, 5) + click(20, 20) + SAVE + NO + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(trace_count("write"), 0);
    EXPECT_EQ(game.goal_changed, 0);
}

TEST_F(SaveTest, SaveThatCannotBeWrittenLeavesTheOldFile) {
    enum Cause { READ_ONLY_FILE, FILE_IS_A_DIRECTORY, DISK_FULL, READ_ONLY_DIRECTORY };
    struct Case {
        const char* name;
        Cause cause;
    };
    std::vector<Case> cases = {
        {"the old file is read-only", READ_ONLY_FILE},
        {"a directory stands in its place", FILE_IS_A_DIRECTORY},
        {"the disk fills up half-way", DISK_FULL},
    };
    if (::geteuid() != 0) cases.push_back({"the directory is read-only", READ_ONLY_DIRECTORY});  // root writes anyway
    const Bytes old_file(LEVEL_SET_SIZE, 0xA5);
    for (const Case& c : cases) {
        SetUp();
        if (c.cause == FILE_IS_A_DIRECTORY) {
            std::filesystem::create_directory(path());
        } else {
            write_file("VIDUVI.LEV", old_file);
        }
        if (c.cause == READ_ONLY_FILE) ::chmod(path().c_str(), 0444);
        if (c.cause == READ_ONLY_DIRECTORY) ::chmod(dir_.c_str(), 0555);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (c.cause == DISK_FULL) {
            rlimit small = saved;
            small.rlim_cur = 8192;  // a write past 8 KiB fails as on a full disk
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const Bytes before = set_bytes();
        // A pass code for the empty level 1 (it may still be left), then save.
        script(WARNING_OK + click(300, 140) + click(64 * 3 + 30, 30) + click(200, 180) + SAVE + YES + LEAVE);
        run_editor();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::chmod(dir_.c_str(), 0755);
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(trace_count("write"), 0) << c.name << ": no write line";
        if (c.cause == FILE_IS_A_DIRECTORY) {
            EXPECT_TRUE(std::filesystem::is_directory(path())) << c.name;
        } else {
            EXPECT_EQ(read_bytes(path()), old_file) << c.name << ": the old file, whole";
        }
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.path().filename() != "VIDUVI.LEV";
        EXPECT_EQ(entries, 2) << c.name << ": the two box pictures, no temporary left behind";
        EXPECT_EQ(level(1).code[0], 4) << c.name << ": the edit stays in memory";
        level(1).code[0] = 0;
        EXPECT_EQ(set_bytes(), before) << c.name << ": and nothing else changed";
        ::chmod(path().c_str(), 0644);
    }
}

// A file of random bytes, read as at start-up, through the editor's screens
// and saved again: every byte the user did not edit comes back unchanged,
// tiles above 71 and symbols above 5 included.
TEST_F(SaveTest, SetFromAnywhereComesBackByteForByte) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SetUp();
        std::mt19937 random(seed);
        Bytes file(LEVEL_SET_SIZE);
        for (uint8_t& b : file) b = static_cast<uint8_t>(random());
        // Levels 148 and 149 complete, with codes nothing else has, so the
        // editor opens at 149 and may step and save.
        for (int i : {148, 149}) {
            uint8_t* r = file.data() + i * LEVEL_RECORD_SIZE;
            const uint8_t code[5] = {static_cast<uint8_t>(i - 140), 250, 251, 252, 253};
            std::memcpy(r, code, 5);
            r[5] = static_cast<uint8_t>(r[5] | 1);
        }
        write_file("VIDUVI.LEV", file);
        load_level_set("VIDUVI.LEV");
        script(WARNING_OK +                         // opens at 149
               click(300, 70) + click(1, 1) +       // the start field, then back
               click(40, 180) + click(250, 190) +   // test, return
               click(260, 40) + click(150, 150) +   // pick a tile (not placed)
               click(300, 140) + click(200, 180) +  // the pass code, OK
               click(10, 180) + NO +                // no recording
               click(300, 100) + NO +               // no copy
               click(300, 10) +                     // to level 148
               click(300, 70) + click(1, 1) + SAVE + YES + LEAVE);
        run_editor();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << seed;
        EXPECT_EQ(game.level, 148) << seed;
        EXPECT_EQ(read_bytes(path()), file) << seed;
    }
}

}  // namespace
}  // namespace editor_test
