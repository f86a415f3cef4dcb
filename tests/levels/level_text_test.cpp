// The text form of a level set: export then import gives the same bytes for
// the forged set and for random and hostile files; import rejects every
// malformed line with its number and writes nothing then.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <random>

#include "level_text.h"
#include "levels_support.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "puzzle/level_set.h"

namespace {

using levels_test::forged_set;
using levels_test::run_levels;

// Tests the text form of a level set at two levels: direct calls to export_level_text and
// import_level_text first, then runs of the zeltox-levels binary through the LevelTextTool
// fixture. round_trip exports an image and imports the text again, so that a test can compare the
// bytes that come back with the bytes it started from. good_block supplies a valid one-level text,
// which the error cases break or extend. Tests of refused input fill the destination with a known
// pattern beforehand, or put an old file in its place, and check afterwards that nothing changed.
std::vector<uint8_t> round_trip(const LevelSetImage& set) {
    LevelSetImage back;
    // The fill makes a byte that import leaves unwritten come back as 0xEE instead of passing by
    // chance as a zero.
    std::memset(&back, 0xEE, sizeof back);
    std::vector<std::string> errors;
    EXPECT_TRUE(import_level_text(export_level_text(set), &back, &errors)) << (errors.empty() ? "" : errors[0]);
    return level_set_bytes(back);
}

TEST(LevelText, ForgedSetRoundTripsByteForByte) { EXPECT_EQ(round_trip(forged_set()), level_set_bytes(forged_set())); }

// Files the game would load, of any length and content; the text must
// give back the set exactly as the game sees it.
TEST(LevelText, RandomAndHostileFilesRoundTrip) {
    struct Case {
        const char* name;
        size_t size;
        int mode;  // 0 uniform bytes, 1 sparse records, 2 values near the edges
    };
    // A full set is 20250 bytes, 150 records of 135 bytes each, so one record short is 20115
    // bytes.
    const Case cases[] = {{"empty file", 0, 0},
                          {"one byte", 1, 0},
                          {"one record short", 20250 - 135, 0},
                          {"uniform bytes", 20250, 0},
                          {"longer than a set", 30000, 0},
                          {"sparse records", 20250, 1},
                          {"edge values", 20250, 2}};
    // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing case and
    // trial can be repeated. The generator runs on across trials, which gives each trial different
    // bytes.
    std::mt19937 rng(1234);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(trial));
            std::vector<uint8_t> file(c.size, 0);
            for (size_t i = 0; i < file.size(); ++i) {
                const uint32_t r = rng();
                if (c.mode == 0) file[i] = static_cast<uint8_t>(r);
                // Fills only records 3, 10, 17 and so on up to 143, and there about one byte in
                // eight. The value comes from r >> 8 because r % 8 == 0 already fixes the lowest
                // three bits of r: taken from the low byte, it could only be a multiple of 8.
                if (c.mode == 1 && (i / 135) % 7 == 3) file[i] = static_cast<uint8_t>(r % 8 == 0 ? r >> 8 : 0);
                if (c.mode == 2)
                    file[i] = static_cast<uint8_t>(r % 4 == 0 ? 255 : r % 4 == 1 ? 0 : r % 4 == 2 ? 72 : 6);
            }
            const LevelSetImage set = level_set_from_bytes(file.data(), file.size());
            // The expected bytes are worked out without the loader: at most the first 20250 bytes
            // of the file, then zeros up to the full size. A 30000-byte file loses its last 9750
            // bytes, and a one-byte file gains 20249 zeros. The min keeps the end iterator inside
            // a short file.
            std::vector<uint8_t> as_loaded(file.begin(), file.begin() + std::min<size_t>(file.size(), 20250));
            as_loaded.resize(20250, 0);
            EXPECT_EQ(round_trip(set), as_loaded);
        }
    }
}

TEST(LevelText, ShowsOnlyUsedLevelsAndNonZeroBorderCells) {
    // Starts from all zeros, so record 7 is the only one the export has a reason to show.
    LevelSetImage set{};
    LevelRecord& r = set.records[7];
    // Covers the three ways a code symbol is written: 1, 3 and 5 become the letters A, C and E, 0
    // becomes a dash, and 9, which has no letter, stays a number.
    const uint8_t code[5] = {1, 3, 5, 0, 9};
    std::memcpy(r.code, code, 5);
    r.move_limit = 12;
    r.start_tile = 70;
    r.goal_field[cell_index(2, 1)] = 44;   // played: column 2, row 1
    r.start_field[cell_index(0, 3)] = 17;  // border
    const std::string text = export_level_text(set);
    // The text is matched as one run of lines, which fixes the order of the fields as well as
    // their values. The leading newline ties 'level' to the start of a line.
    EXPECT_NE(text.find("\nlevel 7\ncode A C E - 9\nlimit 12\ntile 70\n"), std::string::npos) << text;
    // Row 1 of the goal holds columns 1 to 6, so the 44 in column 2 is the second number. Each
    // number is padded to three places, with a space between them.
    EXPECT_NE(text.find("goal\n  0  44   0   0   0   0\n"), std::string::npos) << text;
    // A border line gives column, row and value in that order, matching the arguments of
    // cell_index(0, 3).
    EXPECT_NE(text.find("border start 0 3 17\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("border goal"), std::string::npos) << "zero border cells are left out";
    EXPECT_EQ(text.find("level 0\n"), std::string::npos) << "all-zero records are left out";
    EXPECT_EQ(text.find("level 8\n"), std::string::npos);
}

// A well-formed one-level text to break in the cases below.
std::string good_block(int level = 3) {
    return "level " + std::to_string(level) +
           "\ncode A B - - -\nlimit 9\ntile 5\ngoal\n"
           "1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n"
           "start\n"
           "6 5 4 3 2 1\n6 5 4 3 2 1\n6 5 4 3 2 1\n6 5 4 3 2 1\n6 5 4 3 2 1\n6 5 4 3 2 1\n";
}

TEST(LevelText, HandWrittenTextImportsWithCommentsAndCarriageReturns) {
    // Mixes endings on purpose: the first and last lines end in CRLF and the block between them in
    // LF alone. The last line also has a comment after its values.
    std::string text = "# my levels\r\n" + good_block(3) + "border goal 7 7 33   # corner\r\n";
    LevelSetImage set;
    std::vector<std::string> errors;
    ASSERT_TRUE(import_level_text(text, &set, &errors)) << errors[0];
    const LevelRecord& r = set.records[3];
    EXPECT_EQ(r.code[0], 1);
    EXPECT_EQ(r.code[1], 2);
    EXPECT_EQ(r.code[2], 0);
    EXPECT_EQ(r.move_limit, 9);
    EXPECT_EQ(r.start_tile, 5);
    // Every goal row reads 1 to 6, so a cell's value equals its column whatever the row. The start
    // rows run the other way, so column 1 holds 6.
    EXPECT_EQ(r.goal_field[cell_index(3, 6)], 3);
    EXPECT_EQ(r.start_field[cell_index(1, 2)], 6);
    EXPECT_EQ(r.goal_field[cell_index(7, 7)], 33);
    EXPECT_TRUE(level_is_complete(r));
    // The set was never initialised here, so this also shows that import clears the levels the
    // text does not name.
    EXPECT_TRUE(record_is_empty(set.records[2]));
}

TEST(LevelText, EveryErrorIsReportedWithItsLineAndTheSetIsLeftAlone) {
    // Changes only the first match in a copy of the text. The searched piece must be present:
    // otherwise find returns npos and string::replace throws.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // the first error, line number included
    };
    const std::string g = good_block();
    const Case cases[] = {
        {"unknown word", g + "colour 5\n", "line 19: unknown word 'colour'"},
        {"field before a level", "limit 3\n" + g, "line 1: 'limit' before the first 'level'"},
        {"level out of range", replace(g, "level 3", "level 150"), "line 1: level 150 is outside 0..149"},
        {"level twice", g + good_block(3), "line 19: level 3 appears twice (first at line 1)"},
        {"short grid row", replace(g, "1 2 3 4 5 6\n1 2", "1 2 3 4 5\n1 2"), "line 6: a row of 'goal' needs 6"},
        {"tile too large", replace(g, "6 5 4 3 2 1\n", "6 5 4 3 2 256\n"), "line 13: '256' is not a tile number"},
        {"missing grid rows", replace(g, "1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\nstart", "start"),
         "line 9: 'goal' (line 5) needs 6 rows, found 3"},
        {"missing field", replace(g, "tile 5\n", ""), "line 1: level 3 has no 'tile'"},
        {"second limit", replace(g, "tile 5\n", "limit 4\n"), "line 4: second 'limit' in level 3 (first at line 3)"},
        {"bad code symbol", replace(g, "code A B", "code F B"), "line 2: 'F' is not a code symbol"},
        {"code too short", replace(g, "code A B - - -", "code A B"), "line 2: 'code' needs 5 symbols"},
        {"border inside the board", g + "border goal 3 3 1\n", "line 19: cell 3 3 is on the board"},
        {"border twice", g + "border start 0 0 1\nborder start 0 0 2\n", "line 20: border cell 0 0 of 'start'"},
        {"border malformed", g + "border goal 8 0 1\n", "line 19: 'border' needs goal or start"},
        {"binary junk", std::string("level 1\n\x01\x02\0\x03\n", 13), "line 2: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSetImage set;
        // A non-zero pattern reveals an import that clears the set before it finds the error, as
        // well as one that writes part of it.
        std::memset(&set, 0x5A, sizeof set);
        const std::vector<uint8_t> before = level_set_bytes(set);
        std::vector<std::string> errors;
        EXPECT_FALSE(import_level_text(c.text, &set, &errors));
        ASSERT_FALSE(errors.empty());
        // With position 0, rfind can match only at the very start, so this tests for a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
        EXPECT_EQ(level_set_bytes(set), before);
    }
}

TEST(LevelText, ReportsAllErrorsNotJustTheFirst) {
    const std::string text = good_block(1) + "frobnicate\n" + good_block(200) + good_block(2) + "limit 300\n";
    LevelSetImage set;
    std::vector<std::string> errors;
    EXPECT_FALSE(import_level_text(text, &set, &errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "line 19: unknown word 'frobnicate'");
    EXPECT_EQ(errors[1], "line 20: level 200 is outside 0..149");  // its block is skipped, not reported again
    EXPECT_EQ(errors[2].rfind("line 56: second 'limit'", 0), 0u) << errors[2];
}

// Any of the three line endings, and a byte-order mark before the first
// line, read the same set; the forged export included.
TEST(LevelText, AnyLineEndingAndAByteOrderMarkReadTheSameSet) {
    // Swaps each line feed for the given ending and copies every other character as it is.
    auto ended = [](std::string text, const std::string& ending) {
        std::string out;
        for (char c : text) out += c == '\n' ? ending : std::string(1, c);
        return out;
    };
    const std::string lf = export_level_text(forged_set());
    const std::vector<uint8_t> expected = level_set_bytes(forged_set());
    // The mixed case cuts the text at half its length, wherever that falls, and ends with a
    // comment that has no line ending, so the last line must be read without one.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"LF", lf},
                 {"CRLF", ended(lf, "\r\n")},
                 {"CR alone", ended(lf, "\r")},
                 {"LF with a byte-order mark", "\xEF\xBB\xBF" + lf},
                 {"CR with a byte-order mark", "\xEF\xBB\xBF" + ended(lf, "\r")},
                 {"mixed, no ending on the last line", ended(lf.substr(0, lf.size() / 2), "\r") +
                                                          ended(lf.substr(lf.size() / 2), "\r\n") + "\n# end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSetImage set;
        std::vector<std::string> errors;
        ASSERT_TRUE(import_level_text(c.text, &set, &errors)) << errors[0];
        EXPECT_EQ(level_set_bytes(set), expected);
    }
}

// A text without a single level block is refused (a file of another
// format must not become an empty set) unless it says 'empty'.
TEST(LevelText, NoLevelIsAnErrorUnlessTheTextSaysEmpty) {
    const struct {
        const char* name;
        std::string text;
        const char* expected;  // the first error; "" when the text imports
    } cases[] = {
        {"nothing at all", "", "line 1: no level in the text"},
        {"comments only", "# levels\n\n# none yet\n", "line 3: no level in the text"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "line 1: no level in the text"},
        {"said empty", "# nothing\nempty\n", ""},
        {"said empty, CR endings", "# nothing\rempty\r", ""},
        {"empty with a level", "empty\n" + good_block(), "line 2: a level in a set that says 'empty' (line 1)"},
        {"a level, then empty", good_block() + "empty\n", "line 19: 'empty' in a set with levels (line 1)"},
        {"empty twice", "empty\nempty\n", "line 2: 'empty' stands alone, once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSetImage set;
        std::memset(&set, 0x5A, sizeof set);
        std::vector<std::string> errors;
        const bool ok = import_level_text(c.text, &set, &errors);
        // An empty expected string marks a text that must import. The 0x5A fill then has to be
        // overwritten by zeros throughout, so accepting 'empty' without writing the set would
        // fail.
        if (*c.expected == 0) {
            ASSERT_TRUE(ok) << errors[0];
            EXPECT_EQ(level_set_bytes(set), std::vector<uint8_t>(LEVEL_SET_SIZE, 0));
        } else {
            ASSERT_FALSE(ok);
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
        }
    }
    // The all-zero set is exported so that it comes back.
    EXPECT_NE(export_level_text(LevelSetImage{}).find("\nempty\n"), std::string::npos);
}

// Messages and lines are capped: a huge file of bad lines reports the
// first messages and the count, and a giant line is one error.
TEST(LevelText, ErrorsPastTheCapAreCountedNotKept) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "frobnicate\n";
    // The long line comes after the message cap has been reached, so it can show only in the
    // count.
    text += std::string(3 * LEVEL_TEXT_MAX_LINE, 'x') + "\n";
    LevelSetImage set;
    std::vector<std::string> errors;
    uint64_t count = 0;
    EXPECT_FALSE(import_level_text(text, &set, &errors, &count));
    EXPECT_EQ(errors.size(), LEVEL_TEXT_MAX_MESSAGES);
    EXPECT_EQ(count, 5000u + 1 + 1) << "each bad line, the long one, and no level";
    EXPECT_EQ(errors[99], "line 100: unknown word 'frobnicate'");
}

class LevelTextTool : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test writes files
    // without a fresh directory.
    void SetUp() override { ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-levels-text")); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(LevelTextTool, ExportThenImportThroughTheCommandLine) {
    const std::vector<uint8_t> set = level_set_bytes(forged_set());
    write_bytes(path("VIDUVI.LEV"), set);
    const auto exported = run_levels({"export", path("VIDUVI.LEV")}, dir_.string());
    ASSERT_EQ(exported.status, 0) << exported.err;
    // run_levels truncates and reuses tool.out in this directory on every run, so the exported
    // text goes into a file of its own before the next run reads it.
    write_bytes(path("levels.txt"), std::vector<uint8_t>(exported.out.begin(), exported.out.end()));
    // From a file to standard output, and from standard input to a file.
    const auto to_stdout = run_levels({"import", path("levels.txt")}, dir_.string());
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(std::vector<uint8_t>(to_stdout.out.begin(), to_stdout.out.end()), set);
    // The dash selects standard input, and the last argument is the file that run_levels opens as
    // the child's descriptor 0.
    const auto to_file = run_levels({"import", "-", "-o", path("back.lev")}, dir_.string(), path("levels.txt"));
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(read_bytes(path("back.lev")), set);
}

TEST_F(LevelTextTool, ShortFileIsExportedAsTheGameLoadsItWithANote) {
    // 500 bytes make three whole records and 95 bytes of a fourth. The export must succeed with
    // status 0, with the odd size mentioned only on standard error.
    write_bytes(path("short.lev"), std::vector<uint8_t>(500, 3));
    const auto r = run_levels({"export", path("short.lev"), "-o", path("short.txt")}, dir_.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("has 500 bytes, not 20250"), std::string::npos) << r.err;
    const auto back = run_levels({"import", path("short.txt")}, dir_.string());
    std::vector<uint8_t> expected(500, 3);
    // A GCC 12 false positive in std::vector's inlined copy as it grows
    // (optimised builds): every index stays inside the vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    expected.resize(20250, 0);
#pragma GCC diagnostic pop
    EXPECT_EQ(std::vector<uint8_t>(back.out.begin(), back.out.end()), expected);
}

// The text read in bounded pieces: a 256 MiB line and a million bad lines
// cost neither memory nor a million messages.
TEST_F(LevelTextTool, AHugeImportIsReadInBoundedMemoryWithItsMessagesCapped) {
    // The first file is 256 pieces of 1 MiB without a line ending, giving two errors: the long
    // line and the lack of a level. The second gives one error for each of its million lines plus
    // the same final one, hence 1000001.
    const struct {
        const char* name;
        std::string piece;
        size_t repeat;
        const char* count_line;
    } cases[] = {{"one 256 MiB line", std::string(1u << 20, '7'), 256, "zeltox-levels: 2 errors, nothing written"},
                 {"a million bad lines", "frobnicate 1 2 3\n", 1000000,
                  "zeltox-levels: 1000001 errors, nothing written"}};
    // The sanitizer's quarantine of freed memory would hide what the tool holds.
    const char* before = std::getenv("ASAN_OPTIONS");
    const std::string saved = before ? before : "";
    // The setting is added after the caller's own options, with a colon only when there are some.
    // The child inherits it because run_levels uses execv, which passes on the current
    // environment.
    setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the file before the tool runs, so that buffered bytes have
            // been written out.
            std::FILE* f = std::fopen(path("huge.txt").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            for (size_t i = 0; i < c.repeat; ++i) std::fwrite(c.piece.data(), 1, c.piece.size(), f);
            std::fclose(f);
        }
        const auto r = run_levels({"import", path("huge.txt"), "-o", path("out.lev")}, dir_.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(std::filesystem::exists(path("out.lev")));
        EXPECT_NE(r.err.find(c.count_line), std::string::npos) << r.err.substr(0, 2000);
        size_t messages = 0;
        // Counts the messages by the file name and colon that each one carries. The check below is
        // an upper limit because the first case has only two errors.
        for (size_t at = r.err.find("huge.txt:"); at != std::string::npos; at = r.err.find("huge.txt:", at + 1))
            ++messages;
        EXPECT_LE(messages, LEVEL_TEXT_MAX_MESSAGES);
        EXPECT_LT(r.err.size(), 20000u);
        // The largest child so far (this process's own pages count in it,
        // from before the exec): far below the input's size.
        struct rusage usage {};
        // RUSAGE_CHILDREN covers children that have been waited for, which run_levels does before
        // it returns. On Linux ru_maxrss is in KiB, so 128 << 10 is 128 MiB, half the size of the
        // larger input.
        getrusage(RUSAGE_CHILDREN, &usage);
        EXPECT_LT(usage.ru_maxrss, 128l << 10) << "KiB at the peak of the largest tool run";
        std::filesystem::remove(path("huge.txt"));
    }
    // A variable that was not set is removed again instead of being left as an empty string.
    if (before)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

// A text with no level block would make an all-zero set: refused, and the
// set it was to replace is kept.
TEST_F(LevelTextTool, ImportOfATextWithoutLevelsKeepsTheSet) {
    write_bytes(path("old.lev"), std::vector<uint8_t>(20250, 7));
    const std::string text = "# only a comment\rlevel in name only, on a classic Mac line\r";
    write_bytes(path("none.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    const auto r = run_levels({"import", path("none.txt"), "-o", path("old.lev")}, dir_.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_bytes(path("old.lev")), std::vector<uint8_t>(20250, 7));
    EXPECT_NE(r.err.find("none.txt:2: 'level' needs one level number"), std::string::npos) << r.err;
    const std::string comment = "# nothing but this\r";
    write_bytes(path("comment.txt"), std::vector<uint8_t>(comment.begin(), comment.end()));
    const auto c = run_levels({"import", path("comment.txt"), "-o", path("old.lev")}, dir_.string());
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.err.find("comment.txt:1: no level in the text"), std::string::npos) << c.err;
    EXPECT_EQ(read_bytes(path("old.lev")), std::vector<uint8_t>(20250, 7));
}

TEST_F(LevelTextTool, ImportWithErrorsWritesNothing) {
    write_bytes(path("old.lev"), std::vector<uint8_t>(20250, 7));
    const std::string bad = good_block() + "limit 999\n";
    write_bytes(path("bad.txt"), std::vector<uint8_t>(bad.begin(), bad.end()));
    const auto to_file = run_levels({"import", path("bad.txt"), "-o", path("old.lev")}, dir_.string());
    EXPECT_EQ(to_file.status, 1);
    EXPECT_NE(to_file.err.find("bad.txt:19: second 'limit'"), std::string::npos) << to_file.err;
    EXPECT_EQ(read_bytes(path("old.lev")), std::vector<uint8_t>(20250, 7));
    const auto to_stdout = run_levels({"import", path("bad.txt")}, dir_.string());
    EXPECT_EQ(to_stdout.status, 1);
    // Output to a pipe cannot be taken back, so the tool must check the whole text before it
    // prints the first byte.
    EXPECT_TRUE(to_stdout.out.empty());
}

}  // namespace
