// The high-score screen: qualification, name entry, clearing, the button
// zones and the rows.
#include "app/highscore_fixture.h"

namespace {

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

}  // namespace
