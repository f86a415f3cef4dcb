// The bonus games end to end: a level solved into each bonus choice, the
// countdown run out with a button held, pushes that match (checked against
// a model of the matching rules written here), the tally, and the score
// that reaches the high-score file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/signature_font.h"
#include "support/tile_families.h"

namespace {

using e2e::Bytes;
using e2e::cell;
using e2e::DIGIT;
using e2e::Level;
using e2e::Picture;
using e2e::PICTURE_SIZE;
using e2e::shot;
using e2e::tail;
using e2e::W;

constexpr uint8_t PLAY_BG = 20, TASK_BG = 21, CODE_BG = 22, EASY_BG = 24, HARD_BG = 25;
constexpr uint8_t QUEUE_COLOUR = 40;

// Level 0: a push from the left into row 3 with the held 7 solves it.
Level first_level(uint8_t limit) {
    Level l = e2e::row_push_level(limit);
    l.code[0] = 1;
    return l;
}

// Level 1: solved as it starts; the last level of the set.
Level second_level() {
    Level l;
    l.code[0] = 2;
    l.code[1] = 2;
    l.limit = 9;
    l.start_tile = 12;
    l.start[cell(3, 3)] = l.goal[cell(3, 3)] = 50;
    return l;
}

void put_data(const e2e::Sandbox& box, uint8_t first_limit) {
    box.put("ZARORI0.PAL", e2e::ramp_palette());
    box.put("ZARORI1.PIC", e2e::block_tile_sheet());
    box.put("Z88.FNT", e2e::signature_font_file());
    box.put("ZARORI0.PIC", Bytes(PICTURE_SIZE, PLAY_BG));
    box.put("ZARORI7.PIC", Bytes(PICTURE_SIZE, TASK_BG));
    box.put("ZARORI3.PIC", Bytes(PICTURE_SIZE, CODE_BG));
    box.put("ZARORI8.PIC", Bytes(PICTURE_SIZE, 30));
    box.put("ZARORI9.PIC", Bytes(PICTURE_SIZE, 23));
    box.put("ZARORI6.PIC", Bytes(PICTURE_SIZE, EASY_BG));
    box.put("ZARORI11.PIC", Bytes(PICTURE_SIZE, HARD_BG));
    box.put("ZARORI12.PIC", Bytes(PICTURE_SIZE, 26));
    box.put("ZARORI13.PIC", Bytes(PICTURE_SIZE, 27));
    box.put("VIDUVI.LEV", e2e::level_file({first_level(first_limit), second_level()}));
}

const std::string ANY = "click 1 1\n";
const std::string OK = "click 200 180\n";  // pass-code OK; high-score leave
const std::string YES = "click 100 100\n";
const std::string END = "click 250 190\n";
const std::string QUIT = "click 300 190\n";
const std::string LEFT_ROW3 = "click 4 70\n";
const std::string RIGHT_ROW3 = "click 205 70\n";

// Title, pass code, task, the solving pushes, result, reveal: the script up
// to the first input read of the bonus game.
std::string into_bonus(bool hard) {
    std::string s = "click 150 165\n" + OK + ANY;
    if (hard) s += RIGHT_ROW3 + LEFT_ROW3;  // there and back: 2 pushes more
    s += LEFT_ROW3 + ANY + ANY;
    return s;
}

// From the next level's task screen: level 1 is solved at once and ends
// the game; the name goes into the table; then quit from the title.
std::string after_bonus(const std::string& name) {
    return ANY + "shot result1\n" + ANY + "type " + name + "\nkey 13\n" + OK + "click 250 165\n" + OK + ANY;
}

// Digits of value right-aligned to x 294 at y, and no digit left of them.
void expect_digits(const Picture& p, long value, int y, const std::string& what) {
    const std::string text = std::to_string(value);
    int x = 294;
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i, x -= 16)
        EXPECT_EQ(p.at(x, y), DIGIT + (text[i] - '0')) << what << ": digit " << i << " of " << value;
    EXPECT_FALSE(p.at(x, y) >= DIGIT && p.at(x, y) <= DIGIT + 9) << what << ": a digit too many";
}

using Board = std::vector<int>;  // 64 cells

Board read_board(const Picture& p, uint8_t background) {
    Board b(64, 0);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
            const uint8_t v = p.at(9 + 32 * (c - 1) + 1, 10 + 26 * (r - 1));
            b[cell(c, r)] = v == background ? 0 : v - 100;
        }
    return b;
}

int read_hand(const Picture& p, uint8_t background) {
    const uint8_t v = p.at(229, 9);
    return v == background ? 0 : v - 100;
}

bool is_tile(int t) { return t >= 1 && t <= 71; }

// The countdown's five character cells hold only the console's two colours.
void expect_countdown_cells(const Picture& p, const std::string& what) {
    for (int y = 56; y <= 63; ++y)
        for (int x = 248; x <= 287; ++x) {
            const uint8_t v = p.at(x, y);
            ASSERT_TRUE(v == 0 || v == 15) << what << " at " << x << "," << y << ": " << int(v);
        }
}

// ---------------------------------------------------------------------------
// A model of the matching rules, from the tile families.

using tile_families::FAMILIES;

// Whether tile e takes a neighbouring v by the table: its family, except
// that in the ten-tile family a row leaves out its own tile, and row 20
// leaves out 11 instead.
bool takes(int e, int v) {
    for (const auto& f : FAMILIES) {
        if (std::find(f.begin(), f.end(), e) == f.end()) continue;
        if (std::find(f.begin(), f.end(), v) == f.end()) return false;
        if (f.size() == 10) return e == 20 ? v != 11 : v != e;
        return true;
    }
    return false;
}

struct MatchResult {
    int removals = 0;  // the bonus game's moves
    int points = 0;
};

MatchResult model_match(Board& b, bool row, int line) {
    MatchResult m;
    for (int k = 2; k <= 5; ++k) {
        const int col = row ? k : line, r = row ? line : k;
        const int p = cell(col, r);
        int n[4] = {-1, -1, -1, -1}, v[4] = {0, 0, 0, 0};
        const int at[4][2] = {{col - 1, r}, {col, r - 1}, {col + 1, r}, {col, r + 1}};
        for (int i = 0; i < 4; ++i)
            if (at[i][0] >= 2 && at[i][0] <= 5 && at[i][1] >= 2 && at[i][1] <= 5) {
                n[i] = cell(at[i][0], at[i][1]);
                v[i] = b[n[i]];
            }
        const int e = b[p];
        if (e == 0) continue;
        for (int i = 0; i < 4; ++i)
            if (v[i] == e) {
                b[n[i]] = b[p] = 0;
                m.removals += 2;
                m.points += 15;
                v[i] = 0;
            }
        for (int i = 0; i < 4; ++i)
            if (v[i] != 0 && takes(e, v[i])) {
                b[n[i]] = b[p] = 0;
                m.removals += 1;
                m.points += 5;
            }
    }
    return m;
}

struct Push {
    std::string click;
    bool row;  // a row push (from the left or right), else a column push
    int line;
    int side;  // 1 right, 2 bottom, 3 left, 4 top
};

// The held tile goes in at one end, the tile at the other end comes out.
int model_push(Board& b, const Push& p, int hand) {
    int out = 0;
    const int n = p.line;
    switch (p.side) {
    case 1:
        out = b[cell(1, n)];
        for (int k = 1; k <= 5; ++k) b[cell(k, n)] = b[cell(k + 1, n)];
        b[cell(6, n)] = hand;
        break;
    case 3:
        out = b[cell(6, n)];
        for (int k = 6; k >= 2; --k) b[cell(k, n)] = b[cell(k - 1, n)];
        b[cell(1, n)] = hand;
        break;
    case 2:
        out = b[cell(n, 1)];
        for (int k = 1; k <= 5; ++k) b[cell(n, k)] = b[cell(n, k + 1)];
        b[cell(n, 6)] = hand;
        break;
    case 4:
        out = b[cell(n, 6)];
        for (int k = 6; k >= 2; --k) b[cell(n, k)] = b[cell(n, k - 1)];
        b[cell(n, 1)] = hand;
        break;
    }
    return out;
}

std::vector<Push> inner_pushes() {
    std::vector<Push> out;
    for (int n = 2; n <= 5; ++n) {
        const std::string y = std::to_string(14 + 26 * (n - 1)), x = std::to_string(14 + 32 * (n - 1));
        out.push_back({"click 205 " + y + "\n", true, n, 1});
        out.push_back({"click 4 " + y + "\n", true, n, 3});
        out.push_back({"click " + x + " 170\n", false, n, 2});
        out.push_back({"click " + x + " 4\n", false, n, 4});
    }
    return out;
}

// The high-score file after a first entry into an empty table: all zero but
// entry 9.
void expect_single_entry(const Bytes& table, int32_t score, const std::string& name) {
    Bytes expected(209, 0);
    for (int i = 0; i < 4; ++i) expected[36 + i] = static_cast<uint8_t>(uint32_t(score) >> (8 * i));
    std::copy(name.begin(), name.end(), expected.begin() + 44 + 9 * 15);
    EXPECT_EQ(table, expected);
}

class BonusE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
};

// Level 0 scores 265 solved in 1 push of 5, or 15 in 3 pushes of 1;
// level 1, solved with no push, 10 x 50 x 2 + 30.
constexpr long EASY_LEVEL_POINTS = 265, HARD_LEVEL_POINTS = 15, SECOND_LEVEL_POINTS = 1030;

TEST_F(BonusE2E, EasyGameMatchesByTheRulesAndTalliesIntoTheScore) {
    put_data(box, 5);
    // First run: see the board the easy game deals at this start time.
    Board board;
    int hand = -1;
    Push chosen;
    Board after;
    MatchResult match;
    int out = 0;
    std::string time;
    for (int minute = 0; minute < 10 && match.removals == 0; ++minute) {
        time = "2001-02-03T04:0" + std::to_string(minute) + ":00";
        e2e::RunResult first = box.run(into_bonus(false) + shot("bonus_start"), {"--time", time});
        ASSERT_EQ(first.status, 3) << first.errors << tail(first.trace);
        const Picture start = box.shot("bonus_start");
        ASSERT_TRUE(start.loaded);
        board = read_board(start, EASY_BG);
        hand = read_hand(start, EASY_BG);
        EXPECT_EQ(hand, 0) << "the easy game starts with an empty hand";
        int tiles = 0;
        for (int t : board) tiles += t != 0;
        EXPECT_LE(tiles, 30);
        EXPECT_GT(tiles, 0);
        expect_countdown_cells(start, "bonus_start");
        for (const Push& p : inner_pushes()) {
            Board b = board;
            out = model_push(b, p, hand);
            MatchResult m = model_match(b, p.row, p.line);
            if (m.removals > 0) {
                chosen = p;
                after = b;
                match = m;
                break;
            }
        }
    }
    ASSERT_GT(match.removals, 0) << "no start time gave a board with a matching push";
    RecordProperty("start_time", time);
    RecordProperty("push", chosen.click);
    RecordProperty("removals", match.removals);
    RecordProperty("points", match.points);

    // Second run, same start: the push, its removals, the tally.
    std::string s = into_bonus(false) + shot("bonus_start") + chosen.click + shot("matched") + END + shot("tally_end") +
                    ANY + after_bonus("bon");
    e2e::RunResult run = box.run(s, {"--time", time});
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    const Picture matched = box.shot("matched");
    ASSERT_TRUE(matched.loaded);
    EXPECT_EQ(read_board(matched, EASY_BG), after);
    expect_digits(matched, match.removals, 146, "removed tiles");
    // The hand: the tile pushed out, or else the first new tile; the others
    // wait in the queue, its top shown beside the hand with the count.
    const int new_tiles = match.removals;
    const int queued = out != 0 ? new_tiles : new_tiles - 1;
    const int held = read_hand(matched, EASY_BG);
    if (out != 0) {
        EXPECT_EQ(held, out);
    } else {
        EXPECT_TRUE(is_tile(held)) << held;
    }
    if (queued > 0) {
        EXPECT_TRUE(is_tile(matched.at(269, 9) - 100)) << "queued tile";
        const std::string count = std::to_string(queued);
        signature_font::expect_line(matched.data(), count, 299 - 6 * static_cast<int>(count.size()), 35, QUEUE_COLOUR,
                                    "queue count");
    } else {
        EXPECT_EQ(matched.at(269, 9), EASY_BG);
    }

    // The tally's last frame: moves counted down to 0, the score 6 up per
    // step; one more 6 follows after it.
    const Picture tally = box.shot("tally_end");
    ASSERT_TRUE(tally.loaded);
    const long before_tally = EASY_LEVEL_POINTS + match.points;
    expect_digits(tally, before_tally + 6L * match.removals, 95, "tally score");
    expect_digits(tally, 0, 146, "tally moves");

    const long total = before_tally + 6L * (match.removals + 1) + SECOND_LEVEL_POINTS;
    expect_digits(box.shot("result1"), total, 95, "score after the next level");
    expect_single_entry(box.get("QUENDA.DAT"), static_cast<int32_t>(total), "BON");
}

TEST_F(BonusE2E, CountdownRunsOutWithAButtonHeldAndEndsLikeTheEndButton) {
    put_data(box, 5);
    // The press lands inside the board, where it is no push, and is held
    // far past the countdown's end.
    std::string s = into_bonus(false) + shot("cd_start") + "wait 10000\n" + shot("cd_later") +
                    "move 100 100\ndown\nwait 70000\nup\n" +
                    // a pause, so the next press is not taken by the bonus game's
                    // last wait, which now ends at once
                    "wait 100\n" + shot("task1") + after_bonus("zeit");
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    const long bonus_at = e2e::trace_time(run.trace, "open ZARORI6.PIC");
    ASSERT_GE(bonus_at, 0);
    const long next_level_at = e2e::trace_time(run.trace, "open ZARORI0.PIC", bonus_at);
    ASSERT_GE(next_level_at, 0);
    EXPECT_GE(next_level_at - bonus_at, 1800 + 10000 + 70000);
    EXPECT_LE(next_level_at - bonus_at, 1800 + 2000 + 10000 + 70000);
    // No tile removed: no tally, the next level follows at once.
    const long tally_at = e2e::trace_time(run.trace, "open ZARORI8.PIC", bonus_at);
    EXPECT_TRUE(tally_at == -1 || tally_at > next_level_at) << "no tally";
    const Picture task = box.shot("task1");
    ASSERT_TRUE(task.loaded);
    EXPECT_EQ(task.at(0, 0), TASK_BG);

    // Ten seconds later only the countdown's cells have changed.
    const Picture a = box.shot("cd_start"), b = box.shot("cd_later");
    ASSERT_TRUE(a.loaded && b.loaded);
    expect_countdown_cells(a, "cd_start");
    expect_countdown_cells(b, "cd_later");
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < W; ++x) {
            const bool in = x >= 248 && x <= 287 && y >= 56 && y <= 63;
            (in ? inside : outside) += a.at(x, y) != b.at(x, y);
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    expect_single_entry(box.get("QUENDA.DAT"), EASY_LEVEL_POINTS + SECOND_LEVEL_POINTS, "ZEIT");
}

TEST_F(BonusE2E, HardGameDealsTheInnerSquareAndAHeldTile) {
    put_data(box, 1);  // 3 pushes over a limit of 1: the hard game
    std::string s = into_bonus(true) + shot("hard_start") + END + shot("task1") + after_bonus("hart");
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);

    const Picture start = box.shot("hard_start");
    ASSERT_TRUE(start.loaded);
    const Board b = read_board(start, HARD_BG);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
            const bool inner = c >= 2 && c <= 5 && r >= 2 && r <= 5;
            EXPECT_EQ(is_tile(b[cell(c, r)]), inner) << "cell " << c << "," << r;
        }
    EXPECT_TRUE(is_tile(read_hand(start, HARD_BG)));
    EXPECT_EQ(start.at(269, 9), HARD_BG) << "no queue";
    expect_digits(start, 0, 146, "no tile removed yet");
    expect_countdown_cells(start, "hard_start");

    const long bonus_at = e2e::trace_time(run.trace, "open ZARORI11.PIC");
    ASSERT_GE(bonus_at, 0);
    EXPECT_EQ(e2e::trace_time(run.trace, "open ZARORI6.PIC"), -1);
    const long next_level_at = e2e::trace_time(run.trace, "open ZARORI0.PIC", bonus_at);
    ASSERT_GE(next_level_at, 0);
    const long tally_at = e2e::trace_time(run.trace, "open ZARORI8.PIC", bonus_at);
    EXPECT_TRUE(tally_at == -1 || tally_at > next_level_at) << "no tally";
    EXPECT_EQ(box.shot("task1").at(0, 0), TASK_BG);
    expect_single_entry(box.get("QUENDA.DAT"), HARD_LEVEL_POINTS + SECOND_LEVEL_POINTS, "HART");
}

TEST_F(BonusE2E, QuitFromTheBonusGameLetsTheScoreEnterTheTable) {
    put_data(box, 5);
    // A declined quit first: the game goes on.
    std::string s =
        into_bonus(false) + QUIT + "click 200 100\n" + shot("declined") + QUIT + YES + "type quit\nkey 13\n" + OK + ANY;
    e2e::RunResult run = box.run(s);
    ASSERT_EQ(run.status, 0) << run.errors << tail(run.trace);
    EXPECT_EQ(box.shot("declined").at(0, 0), EASY_BG);
    expect_single_entry(box.get("QUENDA.DAT"), EASY_LEVEL_POINTS, "QUIT");
    EXPECT_NE(run.console.find("RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD"), std::string::npos);
}

}  // namespace
