// The level set, pictures, script pieces and shot checks the whole-game
// tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/result_pieces.h"
#include "support/signature_font.h"

// A named namespace: both files run tests of the one PlayE2E fixture.
namespace play_e2e {

using e2e::Bytes;
using e2e::cell;
using e2e::DIGIT;
using e2e::Level;
using e2e::paint;
using e2e::Picture;
using e2e::PICTURE_SIZE;
using e2e::shot;
using e2e::tail;
using e2e::tile_colour;
using e2e::W;
using namespace result_pieces;

// Background colours of the pictures, one each, so a shot tells which
// picture it stands on.
inline constexpr uint8_t PLAY_BG = 20, TASK_BG = 21, CODE_BG = 22, TITLE_BG = 23;

inline uint8_t symbol_colour(int s) { return static_cast<uint8_t>(10 + s); }

inline Bytes solid(uint8_t colour) { return Bytes(PICTURE_SIZE, colour); }

inline Bytes tile_sheet() {
    Bytes sheet = e2e::block_tile_sheet();
    paint(sheet, 280, 0, 290, 15, 250);  // pointer
    return sheet;
}

inline Bytes result_picture() {
    Bytes p(PICTURE_SIZE, 0);
    paint_result_pieces(p.data());
    return p;
}

inline Bytes code_picture() {
    Bytes p = solid(CODE_BG);
    for (int s = 1; s <= 5; ++s) paint(p, 64 * (s - 1), 0, 64 * s - 1, 63, symbol_colour(s));
    return p;
}

// Level 0: one push from the left into row 3 solves it.
inline Level level_one_push() {
    Level l = e2e::row_push_level(5);
    const uint8_t code[5] = {1, 2, 3, 4, 5};
    std::memcpy(l.code, code, 5);
    l.start[cell(1, 1)] = l.goal[cell(1, 1)] = 20;
    l.start[cell(6, 6)] = l.goal[cell(6, 6)] = 30;
    l.start[cell(2, 5)] = l.goal[cell(2, 5)] = 40;
    l.start[cell(6, 5)] = l.goal[cell(6, 5)] = 45;
    return l;
}

// Level 1: a push from the left into row 3 (held 7, out 6), then one from
// the top into column 2 (held 6, out 36).
inline Level level_two_pushes() {
    Level l;
    l.code[0] = 2;
    l.code[1] = 2;
    l.limit = 4;
    l.start_tile = 7;
    for (int c = 1; c <= 6; ++c) l.start[cell(c, 3)] = static_cast<uint8_t>(c);
    const int col2[7] = {0, 31, 32, 0, 34, 35, 36};
    for (int r : {1, 2, 4, 5, 6}) l.start[cell(2, r)] = static_cast<uint8_t>(col2[r]);
    std::memcpy(l.goal, l.start, 64);
    const uint8_t row3[7] = {0, 7, 32, 2, 3, 4, 5};
    for (int c = 1; c <= 6; ++c) l.goal[cell(c, 3)] = row3[c];
    const uint8_t goal_col2[7] = {0, 6, 31, 32, 1, 34, 35};
    for (int r = 1; r <= 6; ++r) l.goal[cell(2, r)] = goal_col2[r];
    return l;
}

// Level 2: already solved; its code has empty slots.
inline Level level_solved() {
    Level l;
    const uint8_t code[5] = {4, 0, 5, 0, 1};
    std::memcpy(l.code, code, 5);
    l.limit = 9;
    l.start_tile = 12;
    l.start[cell(3, 3)] = l.goal[cell(3, 3)] = 50;
    l.start[cell(4, 4)] = l.goal[cell(4, 4)] = 60;
    return l;
}

inline std::vector<Level> standard_levels() {
    Level incomplete;  // a code but no move limit: the game ends before it
    incomplete.code[0] = 5;
    incomplete.start[cell(1, 1)] = 3;
    return {level_one_push(), level_two_pushes(), level_solved(), incomplete};
}

inline void put_data(const e2e::Sandbox& box, const std::vector<Level>& levels) {
    box.put("ZARORI0.PAL", e2e::ramp_palette());
    box.put("ZARORI1.PIC", tile_sheet());
    box.put("Z88.FNT", e2e::signature_font_file());
    box.put("ZARORI0.PIC", solid(PLAY_BG));
    box.put("ZARORI7.PIC", solid(TASK_BG));
    box.put("ZARORI8.PIC", result_picture());
    box.put("ZARORI3.PIC", code_picture());
    box.put("ZARORI9.PIC", solid(TITLE_BG));
    box.put("ZARORI6.PIC", solid(24));
    box.put("ZARORI11.PIC", solid(25));
    box.put("ZARORI12.PIC", solid(26));
    box.put("ZARORI13.PIC", solid(27));
    box.put("VIDUVI.LEV", e2e::level_file(levels));
}

// Script pieces.
inline constexpr const char* PLAY_BUTTON = "click 150 165\n";
inline constexpr const char* QUIT_BUTTON = "click 250 165\n";
inline constexpr const char* ANY = "click 1 1\n";
inline constexpr const char* OK = "click 200 180\n";  // pass-code OK; high-score leave
inline constexpr const char* YES = "click 100 100\n";
inline constexpr const char* BONUS_END = "click 250 190\n";
inline constexpr const char* LEFT_ROW3 = "click 4 70\n";
inline constexpr const char* RIGHT_ROW3 = "click 205 70\n";
inline constexpr const char* TOP_COL2 = "click 50 4\n";
inline constexpr const char* TOP_COL5 = "click 150 4\n";
inline constexpr const char* RIGHT_ROW6 = "click 205 150\n";
inline constexpr const char* LEFT_ROW6 = "click 4 150\n";

inline std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Probes of a shot.
struct Probe {
    int x, y;
    uint8_t colour;
};

inline void expect_probes(const Picture& p, const std::vector<Probe>& probes, const char* what) {
    ASSERT_TRUE(p.loaded) << what << ": no shot";
    for (const Probe& q : probes) EXPECT_EQ(p.at(q.x, q.y), q.colour) << what << " at " << q.x << "," << q.y;
}

// The digits of value as the sprites show them, right-aligned to x 294,
// and no further digit left of them.
inline void expect_digits(const Picture& p, long value, int y, const char* what) {
    std::string text = std::to_string(value);
    int x = 294;
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i, x -= 16)
        EXPECT_EQ(p.at(x, y), DIGIT + (text[i] - '0')) << what << ": digit " << i << " of " << value;
    bool digit_left = p.at(x, y) >= DIGIT && p.at(x, y) <= DIGIT + 9;
    EXPECT_FALSE(digit_left) << what << ": a digit more than " << value << " at x " << x;
}

inline int32_t le32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// A board as a screen places it from (left, top): a tile's colour in each
// filled cell (beside its transparent corner), the background in the others.
inline void expect_board(const Picture& p, const uint8_t* board, int left, int top, uint8_t background,
                         const char* what) {
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
            uint8_t t = board[cell(c, r)];
            int x = left + 32 * (c - 1) + 1, y = top + 26 * (r - 1);
            EXPECT_EQ(p.at(x, y), t == 0 ? background : tile_colour(t)) << what << " cell " << c << "," << r;
        }
}

class PlayE2E : public ::testing::Test {
protected:
    e2e::Sandbox box;
};

}  // namespace play_e2e
