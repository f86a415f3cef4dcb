// The high-score table: sorting, its file, and the screen with name entry.
#include "app/highscore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/start_up.h"
#include "support/trace_count.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int NAMES_AT = 44;

class HighScoreTest : public ::testing::Test {
protected:
    // Also called again by table tests to start each case afresh.
    void SetUp() override {
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-highscore"));
        reset_to_start_up();
        headless_set_dir(dir_.c_str());
        bind_display_memory();
        set_video_mode(DISPLAY_MODE_GRAPHICS);
        mouse_reset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const char* name, const Bytes& bytes) { write_bytes(dir_ / name, bytes); }
    Bytes read(const char* name) { return read_bytes(dir_ / name); }
    bool exists(const char* name) { return fs::exists(dir_ / name); }

    fs::path dir_;
};

// A file image with scores and names built from a seed, every byte set.
Bytes file_image(int seed) {
    Bytes b(HIGHSCORE_FILE_SIZE);
    for (int i = 0; i < HIGHSCORE_FILE_SIZE; ++i) b[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return b;
}

int32_t score_in(const Bytes& b, int k) {
    return static_cast<int32_t>(uint32_t(b[k * 4]) | uint32_t(b[k * 4 + 1]) << 8 | uint32_t(b[k * 4 + 2]) << 16 |
                                uint32_t(b[k * 4 + 3]) << 24);
}

void put_score(Bytes& b, int k, int32_t v) {
    for (int i = 0; i < 4; ++i) b[k * 4 + i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
}

void put_name(Bytes& b, int k, const std::string& name) {
    std::fill(b.begin() + NAMES_AT + 15 * k, b.begin() + NAMES_AT + 15 * k + 15, 0);
    std::copy(name.begin(), name.end(), b.begin() + NAMES_AT + 15 * k);
}

std::string name_in(const Bytes& b, int k) {
    const char* p = reinterpret_cast<const char*>(b.data() + NAMES_AT + 15 * k);
    return std::string(p, strnlen(p, 15));
}

// ---------------------------------------------------------------------------
// Sorting.

struct SortCase {
    const char* name;
    std::vector<int32_t> scores;  // entries 0..9
};

const std::vector<SortCase> SORT_CASES = {
    {"already ascending", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"descending", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"new best score in entry 0", {9999, 300, 550, 800, 1050, 1300, 1550, 1800, 2050, 2300}},
    {"ties keep their order", {5, 5, 1, 5, 1, 5, 9, 1, 5, 5}},
    {"all equal", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {"signed extremes", {INT32_MAX, -1, INT32_MIN, 0, 2147483646, -2147483647, 1, -2, 65536, 65535}},
};

TEST_F(HighScoreTest, SortIsStableAscendingOverTheTenEntries) {
    for (const SortCase& c : SORT_CASES) {
        SCOPED_TRACE(c.name);
        highscores = HighScoreTable{};
        struct Entry {
            int32_t score;
            char name[HIGHSCORE_NAME_SIZE];
        };
        std::vector<Entry> expected;
        for (int k = 0; k < 10; ++k) {
            highscores.scores[k] = c.scores[k];
            // Bytes after the terminator travel with the name.
            for (int i = 0; i < HIGHSCORE_NAME_SIZE; ++i)
                highscores.names[k][i] = static_cast<char>('a' + (k + i) % 26);
            highscores.names[k][2] = 0;
            Entry e{};
            e.score = c.scores[k];
            std::memcpy(e.name, highscores.names[k], HIGHSCORE_NAME_SIZE);
            expected.push_back(e);
        }
        highscores.scores[10] = -5;
        std::strcpy(highscores.names[10], "TEN");
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Entry& a, const Entry& b) { return a.score < b.score; });

        highscore_sort();

        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(highscores.scores[k], expected[k].score) << "entry " << k;
            EXPECT_EQ(0, std::memcmp(highscores.names[k], expected[k].name, HIGHSCORE_NAME_SIZE)) << "entry " << k;
        }
        EXPECT_EQ(highscores.scores[10], -5);
        EXPECT_STREQ(highscores.names[10], "TEN");
        EXPECT_EQ(qualify_score, highscores.scores[1]);
    }
}

// ---------------------------------------------------------------------------
// The file.

TEST_F(HighScoreTest, LoadTakesAsManyBytesAsTheFileHoldsUpTo209) {
    const Bytes before = file_image(1);
    const Bytes file = file_image(2);
    struct LoadCase {
        const char* name;
        int length;  // -1: no file
    };
    const LoadCase cases[] = {{"no file", -1},     {"empty file", 0}, {"short: 10 bytes", 10}, {"scores only", 44},
                              {"into a name", 50}, {"exact", 209},    {"long: 300 bytes", 300}};
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "QUENDA.DAT");
        write("QUENDA.DAT", before);
        highscore_load();
        fs::remove(dir_ / "QUENDA.DAT");
        if (c.length >= 0) {
            Bytes f = file;
            f.resize(static_cast<size_t>(c.length), 0xEE);
            write("QUENDA.DAT", f);
        }
        highscore_load();
        highscore_save();  // writes what memory holds, byte for byte

        Bytes expected = before;
        const int n = std::min(std::max(c.length, 0), HIGHSCORE_FILE_SIZE);
        std::copy(file.begin(), file.begin() + n, expected.begin());
        EXPECT_EQ(read("QUENDA.DAT"), expected);
    }
}

TEST_F(HighScoreTest, LoadReadsLittleEndianSignedScores) {
    Bytes f(HIGHSCORE_FILE_SIZE, 0);
    const uint8_t raw[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
    std::copy(std::begin(raw), std::end(raw), f.begin());
    put_name(f, 0, "EVA");
    write("QUENDA.DAT", f);
    highscore_load();
    EXPECT_EQ(highscores.scores[0], 0x12345678);
    EXPECT_EQ(highscores.scores[1], -2);
    EXPECT_EQ(highscores.scores[2], INT32_MIN);
    EXPECT_STREQ(highscores.names[0], "EVA");
}

TEST_F(HighScoreTest, SaveWritesTheFileLayout) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        highscores.scores[k] = (k - 5) * 100003;
        std::snprintf(highscores.names[k], HIGHSCORE_NAME_SIZE, "N%d", k);
    }
    highscore_save();
    const Bytes b = read("QUENDA.DAT");
    ASSERT_EQ(b.size(), size_t(HIGHSCORE_FILE_SIZE));
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        EXPECT_EQ(score_in(b, k), (k - 5) * 100003) << k;
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        EXPECT_EQ(name_in(b, k), "N" + std::to_string(k)) << k;
#pragma GCC diagnostic pop
    }
    EXPECT_NE(headless_trace().find("write QUENDA.DAT 209"), std::string::npos);
}

TEST_F(HighScoreTest, ResetWritesTheDefaultsAndLeavesEntryTen) {
    Bytes f = file_image(3);
    write("QUENDA.DAT", f);
    highscore_load();
    highscore_reset();
    const Bytes b = read("QUENDA.DAT");
    ASSERT_EQ(b.size(), size_t(HIGHSCORE_FILE_SIZE));
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(highscores.scores[k], 300 + 250 * k);
        EXPECT_EQ(score_in(b, k), 300 + 250 * k);
        EXPECT_EQ(name_in(b, k), "QUENDARIK");
    }
    EXPECT_EQ(score_in(b, 10), score_in(f, 10));
    EXPECT_TRUE(std::equal(b.begin() + NAMES_AT + 150, b.end(), f.begin() + NAMES_AT + 150));
}

TEST_F(HighScoreTest, FailedSaveLeavesTheOldFileWhole) {
    const Bytes old = file_image(4);
    write("QUENDA.DAT", old);
    highscores.scores[9] = 123456;
    std::strcpy(highscores.names[9], "NEW");

    // A file-size limit below 209 bytes makes the write fail part-way, as a
    // full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    highscore_save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(read("QUENDA.DAT"), old);
    EXPECT_EQ(headless_trace().find("write QUENDA.DAT"), std::string::npos);
    // No temporary file is left behind either.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);

    // Into a directory that is gone, nothing is written and nothing breaks.
    headless_set_dir((dir_ / "gone").c_str());
    highscore_save();
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// ---------------------------------------------------------------------------
// The screen.

// A table of ascending scores 1000, 1100, ... with names E0..E9.
Bytes ascending_table() {
    Bytes f(HIGHSCORE_FILE_SIZE, 0);
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        put_score(f, k, 1000 + 100 * k);
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        put_name(f, k, "E" + std::to_string(k));
#pragma GCC diagnostic pop
    }
    return f;
}

const char* LEAVE = "click 200 180\n";

struct QualifyCase {
    const char* name;
    int32_t score;
    std::string script;
    bool enters;
    std::string stored_name;
};

TEST_F(HighScoreTest, QualificationAndNameEntry) {
    const QualifyCase cases[] = {
        {"equal to entry 1 does not qualify", 1100, LEAVE, false, ""},
        {"one more qualifies", 1101, std::string("type bob\nkey 13\n") + LEAVE, true, "BOB"},
        {"an empty name becomes NO NAME", 5000, std::string("key 13\n") + LEAVE, true, "NO NAME"},
        {"a negative score below entry 1 does not qualify", -7, LEAVE, false, ""},
    };
    for (const QualifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Bytes table = ascending_table();
        write("QUENDA.DAT", table);
        highscore_load();
        game.score = c.score;
        game.best_score = c.score;
        ASSERT_TRUE(headless_set_script(c.script.c_str()));

        highscore_screen();

        EXPECT_EQ(shown_score, c.score);
        const Bytes b = read("QUENDA.DAT");
        if (!c.enters) {
            EXPECT_EQ(game.score, c.score);
            EXPECT_EQ(b, table);
            EXPECT_EQ(headless_trace().find("write"), std::string::npos);
            continue;
        }
        EXPECT_EQ(game.score, 0);
        // The old entry 1 drops to entry 0, out of view; the rest sorts.
        std::vector<int32_t> expected;
        for (int k = 1; k < 10; ++k) expected.push_back(1000 + 100 * k);
        expected.push_back(c.score);
        std::stable_sort(expected.begin(), expected.end());
        for (int k = 0; k < 10; ++k) EXPECT_EQ(score_in(b, k), expected[k]) << k;
        const int at = int(std::find(expected.begin(), expected.end(), c.score) - expected.begin());
        EXPECT_EQ(name_in(b, at), c.stored_name);
        EXPECT_EQ(name_in(b, 0), "E1");
        EXPECT_EQ(score_in(b, 10), 2000);
        EXPECT_EQ(qualify_score, expected[1]);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(highscores.scores[k], expected[k]);
    }
}

TEST_F(HighScoreTest, AScoreIsEnteredOnlyOnce) {
    write("QUENDA.DAT", ascending_table());
    highscore_load();
    game.score = 99999;
    // After the entry the screen waits for a click: a second name typed
    // would be left unread and the leave click ends the screen.
    ASSERT_TRUE(headless_set_script((std::string("type ann\nkey 13\n") + LEAVE).c_str()));
    highscore_screen();
    const std::string trace = headless_trace();
    size_t writes = 0;
    for (size_t p = trace.find("write QUENDA.DAT"); p != std::string::npos; p = trace.find("write QUENDA.DAT", p + 1))
        ++writes;
    EXPECT_EQ(writes, 1u);
    EXPECT_EQ(shown_score, 99999);
    EXPECT_EQ(highscores.scores[9], 99999);
    EXPECT_STREQ(highscores.names[9], "ANN");
}

// Only a hand-made file holds negative scores; the 0 left after the entry
// still beats them, yet the screen asks for one name per opening (and one
// more after a clear).
TEST_F(HighScoreTest, WithNegativeScoresTheNameIsStillAskedOnce) {
    struct Case {
        const char* name;
        std::string script;
        const char* stored;  // the name in entry 9
        int writes;          // entries and the clear
    } cases[] = {
        {"one entry", std::string("type ann\nkey 13\n") + LEAVE, "ANN", 1},
        {"cleared after the entry",
         std::string("type ann\nkey 13\nclick 100 180\nclick 100 100\ntype bob\nkey 13\n") + LEAVE, "BOB", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bytes f(HIGHSCORE_FILE_SIZE, 0);
        for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
            put_score(f, k, -1000 + 10 * k);
            put_name(f, k, "NEG");
        }
        write("QUENDA.DAT", f);
        highscore_load();
        game.score = 99999;
        ASSERT_TRUE(headless_set_script(c.script.c_str()));
        highscore_screen();
        // Reaching here at all: a second name prompt would have used up the
        // script and ended the process.
        EXPECT_EQ(trace_count("write QUENDA.DAT"), c.writes);
        EXPECT_EQ(highscores.scores[9], 99999);
        EXPECT_STREQ(highscores.names[9], c.stored);
        EXPECT_EQ(game.score, 0);
    }
}

TEST_F(HighScoreTest, ClearingLetsTheScoreEnterTheFreshTable) {
    // Entry 1 is 5100, so 1000 cannot enter before clearing; after it the
    // fresh table's entry 1 (550) is the bar.
    Bytes f(HIGHSCORE_FILE_SIZE, 0);
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        put_score(f, k, 5000 + 100 * k);
        put_name(f, k, "OLD");
    }
    write("QUENDA.DAT", f);
    highscore_load();
    game.score = 1000;
    ASSERT_TRUE(headless_set_script((std::string("click 100 180\nclick 100 100\ntype al\nkey 13\n") + LEAVE).c_str()));

    highscore_screen();

    std::vector<int32_t> expected = {1000, 550, 800, 1050, 1300, 1550, 1800, 2050, 2300, 2550};
    std::stable_sort(expected.begin(), expected.end());
    const Bytes b = read("QUENDA.DAT");
    for (int k = 0; k < 10; ++k) EXPECT_EQ(score_in(b, k), expected[k]) << k;
    EXPECT_EQ(name_in(b, 2), "AL");
    EXPECT_EQ(name_in(b, 0), "QUENDARIK");
    EXPECT_EQ(score_in(b, 10), 6000);
    EXPECT_EQ(name_in(b, 10), "OLD");
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(shown_score, 1000);
}

TEST_F(HighScoreTest, AfterAnEntryClearingBringsTheSameScoreBack) {
    write("QUENDA.DAT", ascending_table());
    highscore_load();
    game.score = 99999;
    ASSERT_TRUE(headless_set_script(
        (std::string("type ann\nkey 13\nclick 100 180\nclick 100 100\ntype bob\nkey 13\n") + LEAVE).c_str()));
    highscore_screen();
    const Bytes b = read("QUENDA.DAT");
    for (int k = 1; k < 9; ++k) {
        EXPECT_EQ(score_in(b, k - 1), 300 + 250 * k) << k;
        EXPECT_EQ(name_in(b, k - 1), "QUENDARIK") << k;
    }
    EXPECT_EQ(score_in(b, 9), 99999);
    EXPECT_EQ(name_in(b, 9), "BOB");
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(shown_score, 99999);
}

TEST_F(HighScoreTest, ClearingDeclinedChangesNothing) {
    const Bytes table = ascending_table();
    write("QUENDA.DAT", table);
    highscore_load();
    game.score = 50;
    ASSERT_TRUE(headless_set_script((std::string("click 100 180\nclick 200 100\n") + LEAVE).c_str()));
    highscore_screen();
    EXPECT_EQ(read("QUENDA.DAT"), table);
    EXPECT_EQ(headless_trace().find("write"), std::string::npos);
    EXPECT_NE(headless_trace().find("REZIRA3.PCC"), std::string::npos);
    // The box used buffer 4: the screen's picture is read again.
    EXPECT_EQ(trace_count("ZARORI12.PIC"), 2);
    EXPECT_EQ(game.score, 50);
}

TEST_F(HighScoreTest, ButtonZones) {
    enum Outcome { IGNORED, CLEAR, LEAVES };
    struct Zone {
        int x, y;
        Outcome outcome;
    };
    const Zone zones[] = {
        {52, 169, CLEAR},    {155, 189, CLEAR},   {51, 180, IGNORED}, {156, 180, IGNORED},
        {160, 180, IGNORED}, {161, 169, LEAVES},  {263, 189, LEAVES}, {264, 180, IGNORED},
        {100, 168, IGNORED}, {100, 190, IGNORED}, {200, 170, LEAVES},
    };
    for (const Zone& z : zones) {
        SCOPED_TRACE(std::to_string(z.x) + ", " + std::to_string(z.y));
        SetUp();
        std::string script = "click " + std::to_string(z.x) + " " + std::to_string(z.y) + "\n";
        if (z.outcome == CLEAR) script += "click 200 100\n";  // no
        script += "click 190 175\n";
        ASSERT_TRUE(headless_set_script(script.c_str()));
        highscore_screen();
        const bool box = headless_trace().find("REZIRA3.PCC") != std::string::npos;
        EXPECT_EQ(box, z.outcome == CLEAR);
        // The leave click that ended the screen is the one under test, or
        // the last one of the script.
        EXPECT_EQ(mouse.x, z.outcome == LEAVES ? z.x : 190);
    }
}

// With every glyph a full block, each drawn character is a solid 5 x 8 cell.
void block_font() { std::memset(font, 0x1F, sizeof font); }

TEST_F(HighScoreTest, RowsPositionsAndColours) {
    write("ZARORI12.PIC", Bytes(SCREEN_SIZE, 7));
    Bytes f(HIGHSCORE_FILE_SIZE, 0);
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        put_score(f, k, 7 + k);  // one digit each for entries 0..2, two after
        put_name(f, k, "X");
    }
    // Entry 9 (rank 1) with a name field of 15 letters and no terminator.
    std::fill(f.begin() + NAMES_AT + 15 * 9, f.begin() + NAMES_AT + 15 * 10, 'W');
    put_name(f, 10, "ZZZZZZ");
    write("QUENDA.DAT", f);
    highscore_load();
    block_font();
    game.score = 0;
    ASSERT_TRUE(headless_set_script(LEAVE));
    highscore_screen();

    const uint8_t* page = vga_page(vga_shown_page());
    auto at = [&](int x, int y) { return page[y * SCREEN_WIDTH + x]; };
    const int ys[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
    for (int rank = 1; rank <= 9; ++rank) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        const int y = ys[rank - 1];
        const uint8_t c = rank == 1 ? 40 : 0;
        EXPECT_EQ(at(54, y), 15);  // rank digit, right edge 60
        EXPECT_EQ(at(54, y - 1), 7);
        EXPECT_EQ(at(178, y), c);  // last score digit, right edge 180
        EXPECT_EQ(at(179, y), 7);
        EXPECT_EQ(at(200, y), c);  // name
        EXPECT_EQ(at(200, y - 1), 7);
    }
    // The unterminated name shows 14 letters and stops there.
    EXPECT_EQ(at(200 + 13 * 6, 44), 40);
    EXPECT_EQ(at(200 + 14 * 6, 44), 7);
    // The score line in colour 36.
    int line_pixels = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) line_pixels += at(x, 133) == 36;
    EXPECT_GT(line_pixels, 0);
    // The file keeps the 15 letters as they were.
    highscore_save();
    EXPECT_EQ(read("QUENDA.DAT"), f);
}

// ---------------------------------------------------------------------------
// Hostile files: any length, any bytes. Nothing is read or written outside
// the table (the sanitizers watch), the screen shows it, a sort keeps every
// entry, and a save writes back exactly what memory holds.

TEST_F(HighScoreTest, HostileFilesLoadShowSortAndSaveWithinTheTable) {
    struct Hostile {
        const char* name;
        int length;
        uint8_t fill;  // 0: pseudo-random bytes
    };
    const Hostile cases[] = {
        {"all 0xFF: every name unterminated, every score -1", 209, 0xFF},
        {"all 0x80: extreme names", 209, 0x80},
        {"random, exact size", 209, 0},
        {"random, one byte short", 208, 0},
        {"random, into the scores", 3, 0},
        {"random, long", 4096, 0},
        {"a single byte", 1, 0x7F},
    };
    uint32_t state = 12345;
    auto next_byte = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        write("ZARORI12.PIC", Bytes(SCREEN_SIZE, 7));
        Bytes f(static_cast<size_t>(c.length));
        for (uint8_t& b : f) b = c.fill != 0 ? c.fill : next_byte();
        // Extreme scores in the places the screen shows and sorts.
        if (c.length >= 44) {
            put_score(f, 1, INT32_MIN);
            put_score(f, 9, INT32_MAX);
            put_score(f, 5, INT32_MIN + 1);
        }
        write("QUENDA.DAT", f);
        highscore_load();
        block_font();
        game.score = INT32_MIN;  // never above entry 1: no name entry
        game.best_score = INT32_MIN;
        ASSERT_TRUE(headless_set_script(LEAVE));
        highscore_screen();
        EXPECT_EQ(shown_score, INT32_MIN);
        if (c.fill != 0 && c.length == HIGHSCORE_FILE_SIZE) {
            // Unterminated names show 14 characters and stop.
            const uint8_t* page = vga_page(vga_shown_page());
            const int ys[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
            for (int rank = 1; rank <= 9; ++rank) {
                const int y = ys[rank - 1];
                EXPECT_EQ(page[y * SCREEN_WIDTH + 200 + 13 * 6], rank == 1 ? 40 : 0) << rank;
                EXPECT_EQ(page[y * SCREEN_WIDTH + 200 + 14 * 6], 7) << rank;
            }
        }

        Bytes expected(HIGHSCORE_FILE_SIZE, 0);
        std::copy(f.begin(), f.begin() + std::min<int>(c.length, HIGHSCORE_FILE_SIZE), expected.begin());
        highscore_save();
        EXPECT_EQ(read("QUENDA.DAT"), expected);

        // A sort keeps the ten entries with their name fields, ascending,
        // and leaves entry 10 alone.
        std::vector<std::pair<int32_t, std::string>> before;
        for (int k = 0; k < 10; ++k)
            before.emplace_back(highscores.scores[k], std::string(highscores.names[k], HIGHSCORE_NAME_SIZE));
        highscore_sort();
        std::stable_sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(highscores.scores[k], before[k].first) << k;
            EXPECT_EQ(std::string(highscores.names[k], HIGHSCORE_NAME_SIZE), before[k].second) << k;
        }
        EXPECT_EQ(qualify_score, highscores.scores[1]);
        highscore_save();
        const Bytes sorted = read("QUENDA.DAT");
        ASSERT_EQ(sorted.size(), size_t(HIGHSCORE_FILE_SIZE));
        EXPECT_TRUE(std::equal(sorted.begin() + 40, sorted.begin() + 44, expected.begin() + 40));
        EXPECT_TRUE(std::equal(sorted.begin() + NAMES_AT + 150, sorted.end(), expected.begin() + NAMES_AT + 150));
    }
}

}  // namespace
