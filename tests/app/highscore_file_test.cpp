// The high-score table: sorting, its file, and hostile files of any length
// and bytes.
#include "app/highscore_fixture.h"

#include <sys/resource.h>

#include <csignal>

namespace {

// ---------------------------------------------------------------------------
// Sorting.

struct SortCase {
    const char* name;
    std::vector<int32_t> scores;  // entries 0..9
};

// In the ties case entries 2, 4 and 7 hold the score 1 and must end as entries 0, 1 and 2 in that
// order. Scores alone can't show this, so the test compares names too. Each list needs ten values,
// as the test indexes 0 to 9.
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
        // The table is global, so each case starts from a zeroed one.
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
            // Each field starts with its own letter: entry 0 is "ab", a zero, then "defg...",
            // entry 1 is "bc", a zero, then "efg...". A sort that moved names as C strings would
            // leave the tail behind.
            highscores.names[k][2] = 0;
            Entry e{};
            e.score = c.scores[k];
            std::memcpy(e.name, highscores.names[k], HIGHSCORE_NAME_SIZE);
            expected.push_back(e);
        }
        // Entry 10 lies outside the sort. Its -5 is below every score in the all-positive cases,
        // so a sort over eleven entries would pull it to the front.
        highscores.scores[10] = -5;
        std::strcpy(highscores.names[10], "TEN");
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Entry& a, const Entry& b) { return a.score < b.score; });

        highscore_sort();

        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(highscores.scores[k], expected[k].score) << "entry " << k;
            // memcmp covers the whole field; a string compare would stop at the zero in byte 2.
            EXPECT_EQ(0, std::memcmp(highscores.names[k], expected[k].name, HIGHSCORE_NAME_SIZE)) << "entry " << k;
        }
        EXPECT_EQ(highscores.scores[10], -5);
        EXPECT_STREQ(highscores.names[10], "TEN");
        // The sort also refreshes the qualifying score, which is entry 1's and not the lowest,
        // entry 0's.
        EXPECT_EQ(qualify_score, highscores.scores[1]);
    }
}

// ---------------------------------------------------------------------------
// The file.

TEST_F(HighScoreTest, LoadTakesAsManyBytesAsTheFileHoldsUpTo209) {
    // The two images differ by 31 at every offset, so each byte in memory shows which of the two
    // loads put it there.
    const Bytes before = file_image(1);
    const Bytes file = file_image(2);
    struct LoadCase {
        const char* name;
        int length;  // -1: no file
    };
    // The lengths cut the layout at different places: 10 ends halfway through the third score, 44
    // just before the names, 50 after six bytes of entry 0's name.
    const LoadCase cases[] = {{"no file", -1},     {"empty file", 0}, {"short: 10 bytes", 10}, {"scores only", 44},
                              {"into a name", 50}, {"exact", 209},    {"long: 300 bytes", 300}};
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "QUENDA.DAT");
        write("QUENDA.DAT", before);
        // The first load fills memory with known bytes, so whatever the second load leaves
        // untouched can be recognised.
        highscore_load();
        fs::remove(dir_ / "QUENDA.DAT");
        if (c.length >= 0) {
            Bytes f = file;
            // Cuts the image short or pads it. At 300 bytes the 91 bytes of 0xEE lie past the
            // table and must not turn up in the save.
            f.resize(static_cast<size_t>(c.length), 0xEE);
            write("QUENDA.DAT", f);
        }
        highscore_load();
        highscore_save();  // writes what memory holds, byte for byte

        Bytes expected = before;
        // No file (-1) counts as 0 bytes and 300 as 209. For length 10 the result is ten bytes of
        // the new image followed by 199 of the earlier one.
        const int n = std::min(std::max(c.length, 0), HIGHSCORE_FILE_SIZE);
        std::copy(file.begin(), file.begin() + n, expected.begin());
        EXPECT_EQ(read("QUENDA.DAT"), expected);
    }
}

TEST_F(HighScoreTest, LoadReadsLittleEndianSignedScores) {
    Bytes f(HIGHSCORE_FILE_SIZE, 0);
    // Three scores, low byte first: 78 56 34 12 is 0x12345678, FE FF FF FF is -2, and 00 00 00 80
    // is INT32_MIN.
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
        // Runs from -500015 in entry 0 through 0 in entry 5 to 500015 in entry 10, so both signs
        // pass through the file.
        highscores.scores[k] = (k - 5) * 100003;
        std::snprintf(highscores.names[k], HIGHSCORE_NAME_SIZE, "N%d", k);
    }
    highscore_save();
    const Bytes b = read("QUENDA.DAT");
    // Stops the test on a short file, since score_in and name_in index the bytes without checking
    // the size.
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
    // Names take 15 bytes each, so entry 10's starts 150 bytes into the names, at offset 194, and
    // runs to the end of the file.
    EXPECT_TRUE(std::equal(b.begin() + NAMES_AT + 150, b.end(), f.begin() + NAMES_AT + 150));
}

TEST_F(HighScoreTest, FailedSaveLeavesTheOldFileWhole) {
    const Bytes old = file_image(4);
    write("QUENDA.DAT", old);
    // Memory must differ from the file, or a save that went through would look like one that
    // failed.
    highscores.scores[9] = 123456;
    std::strcpy(highscores.names[9], "NEW");

    // A file-size limit below 209 bytes makes the write fail part-way, as a
    // full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
    // save can handle.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // afterwards.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    highscore_save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is lifted before the handler returns, so no write meets the tight limit with the
    // signal active again.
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
    // A fixed seed gives the same bytes on every run. The state carries over from case to case, so
    // adding or reordering random cases changes the bytes of later ones.
    uint32_t state = 12345;
    auto next_byte = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint8_t>(state >> 16);
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A background of plain 7 lets the pixel checks below tell drawn from undrawn.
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
        // Only these files have no zero byte in any name; random ones may end a name early.
        if (c.fill != 0 && c.length == HIGHSCORE_FILE_SIZE) {
            // Unterminated names show 14 characters and stop.
            const uint8_t* page = vga_page(vga_shown_page());
            const int ys[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
            for (int rank = 1; rank <= 9; ++rank) {
                const int y = ys[rank - 1];
                // Characters are 6 pixels apart from x 200: the 14th starts at 278 and must be
                // drawn, while a 15th would start at 284, where the background must remain.
                EXPECT_EQ(page[y * SCREEN_WIDTH + 200 + 13 * 6], rank == 1 ? 40 : 0) << rank;
                EXPECT_EQ(page[y * SCREEN_WIDTH + 200 + 14 * 6], 7) << rank;
            }
        }

        // After SetUp the table is all zero, so whatever a short file doesn't cover is expected as
        // zero.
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
        // Compares scores only. The pair's own ordering would break ties by name, and the 0xFF
        // file has many entries tied at -1.
        std::stable_sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(highscores.scores[k], before[k].first) << k;
            EXPECT_EQ(std::string(highscores.names[k], HIGHSCORE_NAME_SIZE), before[k].second) << k;
        }
        EXPECT_EQ(qualify_score, highscores.scores[1]);
        highscore_save();
        const Bytes sorted = read("QUENDA.DAT");
        ASSERT_EQ(sorted.size(), size_t(HIGHSCORE_FILE_SIZE));
        // Bytes 40 to 43 are entry 10's score; the next check covers its name.
        EXPECT_TRUE(std::equal(sorted.begin() + 40, sorted.begin() + 44, expected.begin() + 40));
        EXPECT_TRUE(std::equal(sorted.begin() + NAMES_AT + 150, sorted.end(), expected.begin() + NAMES_AT + 150));
    }
}

}  // namespace
