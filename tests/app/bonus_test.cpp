// The bonus games run in-process on the headless machine, and the countdown.
#include "app/bonus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/countdown.h"
#include "base/random.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "puzzle/push.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "support/scratch_dir.h"
#include "support/signature_font.h"
#include "support/start_up.h"

namespace fs = std::filesystem;

namespace {

class BonusTest : public ::testing::Test {
protected:
    // Also called again by table tests to start each case afresh.
    void SetUp() override {
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-bonus"));
        reset_to_start_up();             // no drivers: the sound button shows its notice
        headless_set_dir(dir_.c_str());  // no pictures: buffers stay as they are
        bind_display_memory();
        set_video_mode(DISPLAY_MODE_GRAPHICS);
        mouse_reset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a game under a script; returns the virtual milliseconds it took.
    uint64_t run(bool hard, uint16_t seed, const std::string& script) {
        EXPECT_TRUE(headless_set_script(script.c_str())) << headless_script_error();
        seed_random_with(seed);
        const uint64_t start = headless_now_ms();
        run_bonus_game(hard);
        return headless_now_ms() - start;
    }

    // The board and held tile a seed's set-up gives: the game is ended by
    // its button before any push, which leaves both as they were set up.
    TileId set_up_board(bool hard, uint16_t seed, Board& b) {
        SetUp();
        run(hard, seed, "click 250 190\nwait 1000000\n");
        std::memcpy(b, game.board, BOARD_SIZE);
        return game.current_tile;
    }

    fs::path dir_;
};

bool traced(const char* name) { return headless_trace().find(name) != std::string::npos; }

bool same(const Board& a, const Board& b) { return std::memcmp(a, b, BOARD_SIZE) == 0; }

// A push of the held tile (hand) from the right into a row, or from the top
// into a column; returns the tile that leaves.
TileId push_right(Board& b, int r, TileId hand) {
    const TileId out = b[cell_index(1, r)];
    for (int k = 1; k <= 5; ++k) b[cell_index(k, r)] = b[cell_index(k + 1, r)];
    b[cell_index(6, r)] = hand;
    return out;
}

// Would cell k (2..5) of row r find an equal neighbour anywhere on the 6 x 6
// board (inner_only: only inside the inner square)?
bool has_equal_neighbour(const Board& b, int r, bool inner_only) {
    const int lo = inner_only ? 2 : 1, hi = inner_only ? 5 : 6;
    for (int c = 2; c <= 5; ++c) {
        const TileId e = b[cell_index(c, r)];
        if (e == 0) continue;
        const int n[4][2] = {{c - 1, r}, {c, r - 1}, {c + 1, r}, {c, r + 1}};
        for (const auto& p : n)
            if (p[0] >= lo && p[0] <= hi && p[1] >= lo && p[1] <= hi && b[cell_index(p[0], p[1])] == e) return true;
    }
    return false;
}

const char* END = "click 250 190\n";
const char* FOREVER = "wait 1000000\n";  // keeps the script from running dry

// ---------------------------------------------------------------------------
// The countdown.

TEST_F(BonusTest, CountdownFallsByOneForEveryNewClockSecondSeen) {
    headless_reset();  // text mode: the console writes the 80 x 25 grid
    struct Step {
        uint32_t advance_ms;
        int16_t expected;
    };
    const Step steps[] = {
        {0, 61},     {999, 61}, {1, 60},  // the second changes at 1000 ms
        {5000, 59},                       // five seconds passed, one seen
        {60000, 58},                      // same second, next minute
        {0, 58},
    };
    countdown_start(EASY_BONUS_SECONDS);
    EXPECT_EQ(countdown, 61);
    for (const Step& s : steps) {
        clock_delay_ms(s.advance_ms);
        countdown_tick();
        EXPECT_EQ(countdown, s.expected) << "at " << headless_now_ms() << " ms";
    }
    std::string cells;
    for (int col = 31; col <= 37; ++col) cells += console_char_at(col, 8);
    EXPECT_EQ(cells, "   58  ");

    countdown_start(1);
    clock_delay_ms(1000);
    countdown_tick();
    EXPECT_EQ(countdown, 0);
    clock_delay_ms(1000);
    countdown_tick();
    EXPECT_EQ(countdown, 0);
    cells.clear();
    for (int col = 32; col <= 36; ++col) cells += console_char_at(col, 8);
    EXPECT_EQ(cells, "   0 ");
}

TEST_F(BonusTest, CountdownDrawsOnlyItsFiveCellsInGraphicsMode) {
    uint8_t* page = vga_page(vga_draw_page());
    std::memset(page, 99, VGA_PAGE_SIZE);
    countdown_start(HARD_BONUS_SECONDS);
    countdown_tick();
    int inside_changed = 0;
    for (int y = 0; y < VGA_HEIGHT; ++y)
        for (int x = 0; x < VGA_WIDTH; ++x) {
            const bool inside = x >= 248 && x <= 287 && y >= 56 && y <= 63;
            const uint8_t p = page[y * VGA_WIDTH + x];
            if (!inside) {
                ASSERT_EQ(p, 99) << x << ", " << y;
            } else {
                inside_changed += p != 99;
            }
        }
    EXPECT_EQ(inside_changed, 40 * 8);  // glyph and background cover each cell
}

// ---------------------------------------------------------------------------
// Whole games.

TEST_F(BonusTest, BothGamesSetUpTheirBoardAndRunToTheCountdownsEnd) {
    struct GameCase {
        bool hard;
        const char* picture;
        uint64_t seconds;
    };
    const GameCase cases[] = {{false, "ZARORI6.PIC", 61}, {true, "ZARORI11.PIC", 46}};
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.picture);
        for (uint16_t seed : {1u, 777u, 65535u}) {
            SCOPED_TRACE(seed);
            Board expected;
            const TileId hand = set_up_board(c.hard, seed, expected);
            SetUp();

            const uint64_t ms = run(c.hard, seed, FOREVER);

            EXPECT_TRUE(same(game.board, expected)) << "no push: the board stays as set up";
            EXPECT_EQ(game.current_tile, hand);
            EXPECT_EQ(countdown, 0);
            EXPECT_EQ(game.bonus_game, 0);
            EXPECT_EQ(game.moves, 0);
            EXPECT_TRUE(traced(c.picture));
            EXPECT_FALSE(traced("ZARORI8.PIC"));  // nothing removed: no tally
            // The title line's 1.8 s, its typing, then the countdown.
            EXPECT_GE(ms, 1800 + (c.seconds - 1) * 1000);
            EXPECT_LE(ms, 1800 + 2000 + c.seconds * 1000);
        }
    }
}

// The boards of many seeds against the set-up rules: the easy game scatters
// at most 30 tiles of any kind over the whole 6 x 6 board with an empty hand;
// the hard one fills exactly the inner 4 x 4 square and holds a tile.
TEST_F(BonusTest, SetUpBoardsFollowTheirRulesForEverySeed) {
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard" : "easy");
        bool cell_seen[8][8] = {};
        bool kind_seen[72] = {};
        Board first;
        int differing = 0;
        for (uint16_t seed = 1; seed <= 64; ++seed) {
            SCOPED_TRACE(seed);
            Board b;
            const TileId hand = set_up_board(hard, seed, b);
            int tiles = 0;
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 8; ++r) {
                    const TileId t = b[cell_index(c, r)];
                    const bool on_board = c >= 1 && c <= 6 && r >= 1 && r <= 6;
                    const bool inner = c >= 2 && c <= 5 && r >= 2 && r <= 5;
                    ASSERT_LE(t, 71) << c << ", " << r;
                    if (!on_board || (hard && !inner)) {
                        ASSERT_EQ(t, 0) << c << ", " << r;
                    }
                    if (hard && inner) {
                        ASSERT_NE(t, 0) << c << ", " << r;
                    }
                    tiles += t != 0;
                    cell_seen[c][r] = cell_seen[c][r] || t != 0;
                    kind_seen[t] = true;
                }
            if (hard) {
                EXPECT_EQ(tiles, 16);
                ASSERT_GE(hand, 1);
                ASSERT_LE(hand, 71);
            } else {
                EXPECT_LE(tiles, 30);
                EXPECT_GE(tiles, 10) << "30 draws over 36 cells";
                EXPECT_EQ(hand, 0);
            }
            if (seed == 1)
                std::memcpy(first, b, BOARD_SIZE);
            else
                differing += !same(first, b);
        }
        EXPECT_EQ(differing, 63) << "each seed its own board";
        // Every cell a set-up may fill is filled by some seed, every kind
        // drawn: the draws reach the edges of their ranges.
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 6; ++r) {
                const bool reachable = !hard || (c >= 2 && c <= 5 && r >= 2 && r <= 5);
                if (reachable) {
                    EXPECT_TRUE(cell_seen[c][r]) << c << ", " << r;
                }
            }
        for (int t = 1; t <= 71; ++t) EXPECT_TRUE(kind_seen[t]) << "kind " << t;
    }
    // The same seed sets up the same board again.
    Board a, b;
    set_up_board(false, 4242, a);
    set_up_board(false, 4242, b);
    EXPECT_TRUE(same(a, b));
}

TEST_F(BonusTest, SetUpTypesTheTitleLineOnABlackScreen) {
    struct TitleCase {
        bool hard;
        const char* line;
    };
    const TitleCase cases[] = {{false, "Leichtes BONUSGAME"}, {true, "Verschaerftes BONUSGAME"}};
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        signature_font::install();
        // The previous screen left its frame in view, drawing on that page;
        // the title goes there, and the game's first frame onto the other.
        for (int page = 0; page < 2; ++page) std::memset(vga_page(page), 99, VGA_PAGE_SIZE);
        begin_frame();
        show_frame();
        const int title_page = vga_shown_page();
        run(c.hard, 4, END);
        ASSERT_NE(vga_shown_page(), title_page) << "one frame of the game was shown";

        const uint8_t* page = vga_page(title_page);
        signature_font::expect_line(page, c.line, -1, 95, 36, "title line");
        int stray = 0;
        for (int i = 0; i < VGA_PAGE_SIZE; ++i) stray += page[i] != 0 && page[i] != 36;
        EXPECT_EQ(stray, 0) << "the rest of the screen is cleared to colour 0";
    }
}

TEST_F(BonusTest, ButtonStrip) {
    enum Kind { ENDS, SOUND, QUIT_DECLINED, NOTHING };
    struct Click {
        int x, y, mask;
        Kind kind;
    };
    const Click clicks[] = {
        {231, 186, 1, ENDS},    {286, 199, 1, ENDS},    {250, 190, 2, ENDS},          {50, 50, 3, ENDS},
        {190, 186, 1, SOUND},   {230, 199, 1, SOUND},   {287, 186, 1, QUIT_DECLINED}, {318, 199, 1, QUIT_DECLINED},
        {319, 190, 1, NOTHING}, {189, 190, 1, NOTHING}, {250, 185, 1, NOTHING},       {50, 50, 7, NOTHING},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " mask " + std::to_string(c.mask));
        SetUp();
        std::string script =
            "wait 100\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.mask) + "\n";
        if (c.kind == SOUND) script += "click 100 100\n";          // OK of the notice
        if (c.kind == QUIT_DECLINED) script += "click 200 100\n";  // no
        if (c.kind != ENDS) script += END;
        script += FOREVER;
        const uint64_t ms = run(true, 5, script);
        EXPECT_LT(ms, 10000u) << "the game ran into its countdown";
        EXPECT_GT(countdown, 0);
        EXPECT_EQ(traced("REZIRA4.PCC"), c.kind == SOUND);  // no sound: the notice
        EXPECT_EQ(traced("REZIRA3.PCC"), c.kind == QUIT_DECLINED);
        EXPECT_EQ(game.bonus_game, 0);
    }
}

TEST_F(BonusTest, ABoxOpenStopsTheCountdown) {
    struct BoxCase {
        const char* name;
        const char* open;
        const char* close;
    };
    const BoxCase cases[] = {{"sound", "click 200 190\n", "click 100 100\n"},
                             {"quit declined", "click 300 190\n", "click 200 100\n"}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string script = std::string("wait 3000\n") + c.open + "wait 20000\n" + c.close + END + FOREVER;
        run(false, 9, script);
        // About 3 s in the game, at most one more second lost to the box.
        EXPECT_GE(countdown, 61 - 3 - 2);
        EXPECT_LE(countdown, 61 - 3);
    }
}

TEST_F(BonusTest, AHeldButtonDelaysTheEndUntilItIsReleased) {
    // The press lands inside the board, where it is no push; the button
    // stays down far past the countdown's end.
    const uint64_t ms = run(true, 3, "move 100 100\nwait 2000\ndown\nwait 70000\nup\n" + std::string(FOREVER));
    EXPECT_EQ(countdown, 0);
    EXPECT_GE(ms, 1800u + 2000 + 70000);
    EXPECT_LE(ms, 1800u + 2000 + 2500 + 70000);
    EXPECT_EQ(game.bonus_game, 0);
}

TEST_F(BonusTest, EasyPushIntoAnInnerRowMatchesAndEndsInTheTally) {
    // A seed whose board gets an equal pair into the inner square of row r
    // by the first push from the right (made with an empty hand).
    uint16_t seed = 0;
    int row = 0;
    for (uint16_t s = 1; s < 2000 && row == 0; ++s) {
        Board set_up;
        set_up_board(false, s, set_up);
        for (int r = 2; r <= 5 && row == 0; ++r) {
            Board b;
            std::memcpy(b, set_up, BOARD_SIZE);
            push_right(b, r, 0);
            if (has_equal_neighbour(b, r, true)) {
                seed = s;
                row = r;
            }
        }
    }
    ASSERT_NE(row, 0);
    SetUp();
    const std::string push = "click 205 " + std::to_string(14 + 26 * (row - 1)) + "\n";
    const uint64_t ms = run(false, seed, push + END + "click 100 100\n" + FOREVER);

    EXPECT_LT(ms, 10000u);
    EXPECT_TRUE(traced("ZARORI8.PIC"));  // the tally's picture pieces
    EXPECT_EQ(game.moves, -1);           // the tally counts down past 0
    EXPECT_GE(game.score, 5 + 6 * 2);    // one removal at least, then its tally
    EXPECT_EQ(mouse.x, 100);             // the tally waited for a click
    EXPECT_EQ(game.bonus_game, 0);
    EXPECT_EQ(game.refill_queue_count, 0);
}

TEST_F(BonusTest, PushesIntoOuterLinesNeverMatch) {
    // A seed where the push from the right into row 1 leaves a tile beside
    // an equal one, which an unrestricted pass would remove.
    uint16_t seed = 0;
    Board expected;
    TileId out = 0;
    for (uint16_t s = 1; s < 5000 && seed == 0; ++s) {
        set_up_board(false, s, expected);
        out = push_right(expected, 1, 0);
        if (has_equal_neighbour(expected, 1, false)) seed = s;
    }
    ASSERT_NE(seed, 0);
    SetUp();
    run(false, seed, std::string("click 205 14\n") + END + FOREVER);
    EXPECT_TRUE(same(game.board, expected));
    EXPECT_EQ(game.current_tile, out);  // the easy game keeps the tile pushed out
    EXPECT_EQ(game.moves, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_FALSE(traced("ZARORI8.PIC"));
}

TEST_F(BonusTest, HardGameLosesTheTilePushedOut) {
    // Column 1 from the top takes the held tile to (1, 1); row 1 from the
    // right then pushes it out, and the hard game drops it.
    Board expected;
    set_up_board(true, 21, expected);
    SetUp();
    run(true, 21, std::string("click 14 4\nclick 205 14\n") + END + FOREVER);
    EXPECT_TRUE(same(game.board, expected));
    EXPECT_EQ(game.current_tile, 0);
    EXPECT_EQ(game.moves, 0);
}

}  // namespace
