// The high-score screen and QUENDA.DAT end to end: a game that ends into the
// table, qualification at equal and one-more scores, clearing and
// re-entering, short, long and unterminated files, quitting from the title,
// and a save that fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/file_bytes.h"
#include "support/signature_font.h"

namespace {

using e2e::Bytes;
using e2e::Picture;
using e2e::PICTURE_SIZE;
using e2e::shot;
using e2e::tail;

constexpr uint8_t TABLE_BG = 26;
constexpr int NAMES_AT = 44;

// One level, solved by one push from the left into row 3 with the held 7:
// (limit - 1 + 1) x 50 + 15 points, and the game ends after it.
void put_data(const e2e::Sandbox& box, uint8_t limit) {
    Bytes palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
    box.put("ZARORI0.PAL", palette);
    box.put("Z88.FNT", e2e::signature_font_file());
    for (const char* name : {"ZARORI0.PIC", "ZARORI3.PIC", "ZARORI7.PIC", "ZARORI8.PIC", "ZARORI9.PIC", "ZARORI13.PIC"})
        box.put(name, Bytes(PICTURE_SIZE, 20));
    box.put("ZARORI12.PIC", Bytes(PICTURE_SIZE, TABLE_BG));
    e2e::Level level = e2e::row_push_level(limit);
    level.code[0] = 3;  // a pass code
    box.put("VIDUVI.LEV", e2e::level_file({level}));
}

int32_t points_for(uint8_t limit) { return limit * 50 + 15; }

const std::string ANY = "click 1 1\n";
const std::string LEAVE = "click 200 180\n";
const std::string CLEAR = "click 100 180\n";
const std::string YES = "click 100 100\n";
const std::string NO = "click 200 100\n";
const std::string QUIT_FROM_TITLE = "click 250 165\n";

// Title, pass code, task, the solving push, the result: the game ends and
// the high-score screen opens.
const std::string GAME = "click 150 165\n" + LEAVE + ANY + "click 4 70\n" + ANY;
// Back at the title: quit, leave the table shown again, the farewell.
const std::string QUIT = QUIT_FROM_TITLE + LEAVE + ANY;

// A table image of scores and names.
struct Entry {
    int32_t score;
    std::string name;
};

Bytes table_file(const std::vector<Entry>& entries) {
    Bytes f(209, 0);
    for (size_t k = 0; k < entries.size() && k < 11; ++k) {
        for (int i = 0; i < 4; ++i) f[k * 4 + i] = static_cast<uint8_t>(uint32_t(entries[k].score) >> (8 * i));
        std::copy(entries[k].name.begin(), entries[k].name.end(), f.begin() + NAMES_AT + 15 * k);
    }
    return f;
}

std::vector<Entry> ascending(int32_t first, int32_t step, const std::string& prefix) {
    std::vector<Entry> e;
    for (int k = 0; k < 11; ++k) e.push_back({first + step * k, prefix + std::to_string(k)});
    return e;
}

// What the table becomes when score enters: it replaces entry 0 and the
// ten entries sort by score, ties keeping their order; entry 10 stays.
std::vector<Entry> entered(std::vector<Entry> table, int32_t score, const std::string& name) {
    table[0] = {score, name};
    std::stable_sort(table.begin(), table.begin() + 10,
                     [](const Entry& a, const Entry& b) { return a.score < b.score; });
    return table;
}

int writes(const std::string& trace) {
    int n = 0;
    for (const std::string& e : e2e::trace_events(trace)) n += e == "write QUENDA.DAT 209";
    return n;
}

// Texts in one colour on rows y..y+7: every pixel of that colour in those
// rows belongs to one of them (left edges given).
struct Text {
    std::string text;
    int x;
};

void expect_texts(const Picture& p, int y, uint8_t colour, const std::vector<Text>& texts, const std::string& what) {
    bool painted[8][320] = {};
    for (const Text& t : texts) {
        int pen = t.x;
        for (char ch : t.text) {
            const uint8_t c = static_cast<uint8_t>(ch) & 0x7F;
            if (c == 32) {
                pen += 3;
                continue;
            }
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 5; ++col)
                    if ((signature_font::glyph_row(c, row) >> col) & 1) painted[row][pen + col] = true;
            pen += 6;
        }
    }
    int wrong = 0;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 320; ++x)
            if ((p.at(x, y + row) == colour) != painted[row][x]) ++wrong;
    EXPECT_EQ(wrong, 0) << what;
}

int right_aligned(int right, const std::string& text) {
    const int x = right - 6 * static_cast<int>(text.size());
    return x < 0 ? 0 : x;
}

// The nine rows as the screen shows them: rank, score and name of entries
// 9 down to 1, the best one highlighted.
void expect_rows(const Picture& p, const std::vector<Entry>& table, const std::string& what) {
    ASSERT_TRUE(p.loaded) << what;
    const int ys[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
    for (int rank = 1; rank <= 9; ++rank) {
        const Entry& e = table[10 - rank];
        const int y = ys[rank - 1];
        const std::string score = std::to_string(e.score), k = std::to_string(rank);
        const std::string name = e.name.substr(0, 14);
        expect_texts(p, y, 15, {{k, right_aligned(60, k)}}, what + " rank " + k);
        expect_texts(p, y, rank == 1 ? 40 : 0, {{score, right_aligned(180, score)}, {name, 200}}, what + " row " + k);
    }
}

class HighScoreE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
};

TEST_F(HighScoreE2E, FirstGameCreatesTheFile) {
    put_data(box, 5);
    const int32_t score = points_for(5);
    e2e::RunResult run = box.run(GAME + shot("entry") + "type neu 1\nkey 13\n" + shot("entered") + LEAVE +
                                 QUIT_FROM_TITLE + shot("title_table") + LEAVE + ANY);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    std::vector<Entry> empty(11, Entry{0, ""});
    const std::vector<Entry> after = entered(empty, score, "NEU 1");
    EXPECT_EQ(box.get("QUENDA.DAT"), table_file(after));
    EXPECT_EQ(writes(run.trace), 1);

    // Before the name: the empty table, the score line; the typed name
    // stands right of nothing yet, the screen keeps its rows.
    const Picture entry = box.shot("entry");
    expect_rows(entry, empty, "empty table");
    signature_font::expect_line(entry.data(),
                                "Deine Punkte " + std::to_string(score) + "  Dein Highscore " + std::to_string(score),
                                -1, 133, 36, "score line");
    // After it the score line still shows the score, now in the table.
    const Picture done = box.shot("entered");
    expect_rows(done, after, "after the entry");
    signature_font::expect_line(done.data(),
                                "Deine Punkte " + std::to_string(score) + "  Dein Highscore " + std::to_string(score),
                                -1, 133, 36, "score line after the entry");
    // Quitting from the title shows the table with nothing to enter.
    const Picture quit = box.shot("title_table");
    expect_rows(quit, after, "at quitting");
    signature_font::expect_line(quit.data(), "Deine Punkte 0  Dein Highscore " + std::to_string(score), -1, 133, 36,
                                "score line at quitting");
}

TEST_F(HighScoreE2E, QualificationAtEqualAndOneMoreScores) {
    const int32_t score = points_for(5);
    struct Case {
        const char* name;
        int32_t entry1;
        bool enters;
    };
    const Case cases[] = {{"equal to entry 1", score, false},
                          {"one more than entry 1", score - 1, true},
                          {"far above the table", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox sandbox;
        put_data(sandbox, 5);
        std::vector<Entry> table = ascending(c.entry1 - 100, 100, "E");
        sandbox.put("QUENDA.DAT", table_file(table));
        const std::string typing = c.enters ? "type eins\nkey 13\n" : "";
        e2e::RunResult run = sandbox.run(GAME + typing + LEAVE + QUIT);
        ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
        const std::vector<Entry> expected = c.enters ? entered(table, score, "EINS") : table;
        EXPECT_EQ(sandbox.get("QUENDA.DAT"), table_file(expected));
        EXPECT_EQ(writes(run.trace), c.enters ? 1 : 0);
    }
}

TEST_F(HighScoreE2E, AnEmptyNameIsStoredAsNoName) {
    put_data(box, 5);
    e2e::RunResult run = box.run(GAME + "key 27\n" + LEAVE + QUIT);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    EXPECT_EQ(box.get("QUENDA.DAT"),
              table_file(entered(std::vector<Entry>(11, Entry{0, ""}), points_for(5), "NO NAME")));
}

TEST_F(HighScoreE2E, ClearingWritesTheDefaultsAndTheScoreEntersTheFreshTable) {
    // 50 x 20 + 15 = 1015 lies between the fresh table's entry 1 (550) and
    // the old one's (5100): it can enter only after the clearing.
    put_data(box, 20);
    const int32_t score = points_for(20);
    std::vector<Entry> old = ascending(5000, 100, "ALT");
    box.put("QUENDA.DAT", table_file(old));
    e2e::RunResult run =
        box.run(GAME + CLEAR + NO + CLEAR + YES + shot("fresh") + "type frisch\nkey 13\n" + LEAVE + QUIT);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    std::vector<Entry> defaults = old;
    for (int k = 0; k < 10; ++k) defaults[k] = {300 + 250 * k, "QUENDARIK"};
    const std::vector<Entry> after = entered(defaults, score, "FRISCH");
    EXPECT_EQ(box.get("QUENDA.DAT"), table_file(after));
    EXPECT_EQ(writes(run.trace), 2);  // the defaults, then the entry
    expect_rows(box.shot("fresh"), defaults, "the cleared table");
}

TEST_F(HighScoreE2E, QuittingFromTheTitleSortsWhatItShowsAndWritesNothing) {
    put_data(box, 5);
    // Unsorted, with ties and extreme scores. Entry 1 sorts to 0, so the
    // score of 0 at quitting does not qualify.
    std::vector<Entry> table = {{9, "A"}, {0, "B"},   {2147483647, "C"}, {9, "D"}, {0, "E"},  {-2147483647 - 1, "F"},
                                {9, "G"}, {100, "H"}, {2147483646, "I"}, {7, "J"}, {-42, "K"}};
    box.put("QUENDA.DAT", table_file(table));
    e2e::RunResult run = box.run(QUIT_FROM_TITLE + shot("table") + LEAVE + ANY);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    EXPECT_EQ(box.get("QUENDA.DAT"), table_file(table));
    EXPECT_EQ(writes(run.trace), 0);
    std::vector<Entry> sorted = table;
    std::stable_sort(sorted.begin(), sorted.begin() + 10,
                     [](const Entry& a, const Entry& b) { return a.score < b.score; });
    expect_rows(box.shot("table"), sorted, "sorted at quitting");
}

TEST_F(HighScoreE2E, ShortLongAndUnterminatedFiles) {
    const int32_t score = points_for(5);
    const std::vector<Entry> full = ascending(10, 10, "N");
    struct FileCase {
        const char* name;
        Bytes file;
        std::vector<Entry> in_memory;  // what the screen shows and sorts
    };
    // A short file: scores of entries 0..10 and the first 6 bytes of the
    // first name; the rest of the table stays zero.
    Bytes shortf = table_file(full);
    shortf.resize(50);
    std::vector<Entry> short_table(11, Entry{0, ""});
    for (int k = 0; k < 11; ++k) short_table[k].score = full[k].score;
    short_table[0].name = "N0";
    // A long file: only its first 209 bytes count.
    Bytes longf = table_file(full);
    longf.resize(400, 'X');
    const FileCase cases[] = {{"short", shortf, short_table}, {"long", longf, full}};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox sandbox;
        put_data(sandbox, 5);
        sandbox.put("QUENDA.DAT", c.file);
        e2e::RunResult run = sandbox.run(GAME + shot("loaded") + "type datei\nkey 13\n" + LEAVE + QUIT);
        ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
        expect_rows(sandbox.shot("loaded"), c.in_memory, "as loaded");
        EXPECT_EQ(sandbox.get("QUENDA.DAT"), table_file(entered(c.in_memory, score, "DATEI")));
    }

    // A name field of 15 letters with no terminator shows 14 of them and is
    // written back as it was.
    e2e::Sandbox sandbox;
    put_data(sandbox, 5);
    Bytes file = table_file(ascending(1000, 100, "U"));
    std::fill(file.begin() + NAMES_AT + 15 * 9, file.begin() + NAMES_AT + 15 * 10, 'W');
    sandbox.put("QUENDA.DAT", file);
    e2e::RunResult run = sandbox.run(GAME + shot("unterminated") + LEAVE + QUIT);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    std::vector<Entry> shown = ascending(1000, 100, "U");
    shown[9].name = std::string(14, 'W');
    expect_rows(sandbox.shot("unterminated"), shown, "unterminated name");
    EXPECT_EQ(sandbox.get("QUENDA.DAT"), file);
}

TEST_F(HighScoreE2E, AFailedSaveLeavesTheOldFileWhole) {
    put_data(box, 5);
    const Bytes old = table_file(ascending(1000, 100, "ALT"));
    box.put("QUENDA.DAT", old);
    // Clear from the title's table: the defaults are to be written.
    const std::string script = QUIT_FROM_TITLE + CLEAR + YES + LEAVE + ANY;

    // With a file-size limit below 209 bytes the write fails part-way, as
    // on a full disk. The runner inherits the limit; the other files it
    // writes are small or are not looked at here.
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(box.data_path("")))
        before.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 208;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    e2e::RunResult failed = box.run(script);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(failed.status, 0) << failed.errors;
    EXPECT_EQ(box.get("QUENDA.DAT"), old);
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(box.data_path("")))
        after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "a temporary file was left behind";

    // The same script without the limit does write the defaults.
    e2e::RunResult run = box.run(script);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    std::vector<Entry> defaults = ascending(1000, 100, "ALT");
    for (int k = 0; k < 10; ++k) defaults[k] = {300 + 250 * k, "QUENDARIK"};
    EXPECT_EQ(box.get("QUENDA.DAT"), table_file(defaults));
}

// Saves the player's files refuse: the old table stays, the game goes on to
// its end, and nothing appears in or outside the game's directory.
TEST_F(HighScoreE2E, RefusedSavesKeepTheTableAndTheGameGoesOn) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* kind;  // "limit", "read-only", "directory", "symlink"
    } cases[] = {
        // The runner inherits the limit and the default action of SIGXFSZ,
        // which would end the process at the first short write.
        {"file-size limit below the table", "limit"},
        {"read-only table", "read-only"},
        {"a directory of that name", "directory"},
        {"a symlink to a file outside", "symlink"},
    };
    const std::string script = QUIT_FROM_TITLE + CLEAR + YES + LEAVE + ANY;
    const Bytes old = table_file(ascending(1000, 100, "ALT"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox sandbox;
        put_data(sandbox, 5);
        const std::string table = sandbox.data_path("QUENDA.DAT");
        const std::string outside = sandbox.dir() + "/outside.dat";
        write_bytes(outside, old);
        const std::string kind = c.kind;
        if (kind == "directory") {
            fs::create_directory(table);
        } else if (kind == "symlink") {
            fs::create_symlink(outside, table);
        } else {
            sandbox.put("QUENDA.DAT", old);
            if (kind == "read-only") fs::permissions(table, fs::perms::owner_read | fs::perms::group_read);
        }
        std::vector<std::string> before;
        for (const auto& e : fs::directory_iterator(sandbox.data_path(""))) before.push_back(e.path().filename());
        std::sort(before.begin(), before.end());

        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        if (kind == "limit") {
            ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);
            rlimit tight = saved;
            tight.rlim_cur = 208;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        }
        const e2e::RunResult run = sandbox.run(script);
        ::setrlimit(RLIMIT_FSIZE, &saved);

        EXPECT_EQ(run.status, 0) << run.errors;
        if (kind == "directory") {
            EXPECT_TRUE(fs::is_directory(table));
        } else if (kind == "symlink") {
            EXPECT_TRUE(fs::is_symlink(table));
        } else {
            EXPECT_EQ(sandbox.get("QUENDA.DAT"), old);
        }
        EXPECT_EQ(read_bytes(outside), old) << "written outside the game's directory";
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(sandbox.data_path(""))) after.push_back(e.path().filename());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "a file appeared in the game's directory";
    }
}

}  // namespace
