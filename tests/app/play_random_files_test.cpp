// Level play on random level-set files: every byte untrusted, and the
// game still stays inside its buffers and keeps the push rules.
#include "app/play_fixture.h"
#include "puzzle/level_set.h"

namespace {

// Random level-set files, every byte untrusted: loading, pushing, the play,
// bonus and counters screens, the task screen, the thumbnail, the result and
// the pass-code reveal stay inside their buffers (the sanitizers see every
// access) and keep the rules that hold whatever the tiles are.
class RandomLevelFiles : public PlayTest {
protected:
    using Picture = std::vector<uint8_t>;
    static Picture copy_of(int id) { return Picture(buffer_pixels(id), buffer_pixels(id) + SCREEN_SIZE); }

    // Pixels of buffer id that differ from before outside the inclusive
    // rectangle; 0 when everything outside it stayed.
    static int changed_outside(int id, const Picture& before, int left, int top, int right, int bottom) {
        const uint8_t* now = buffer_pixels(id);
        int n = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                bool inside = x >= left && x <= right && y >= top && y <= bottom;
                if (!inside && now[y * SCREEN_WIDTH + x] != before[y * SCREEN_WIDTH + x]) ++n;
            }
        return n;
    }
    static int changed(int id, const Picture& before) { return changed_outside(id, before, 0, 0, -1, -1); }

    // The six cells of a push's line and the held tile, as a sorted list.
    static std::vector<int> line_and_hand(PushSide side, int line) {
        std::vector<int> v;
        for (int k = 1; k <= 6; ++k) {
            bool row = side == PUSH_RIGHT || side == PUSH_LEFT;
            v.push_back(game.board[row ? cell_index(k, line) : cell_index(line, k)]);
        }
        v.push_back(game.current_tile);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(RandomLevelFiles, StayInsideTheirBuffersAndKeepThePushRules) {
    std::mt19937 rng(20250);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 32; ++round) {
        SetUp();
        std::string what = "round " + std::to_string(round);
        // Mostly whole files; a few short and long ones. Some rounds are
        // sparse so that incomplete records and empty cells occur.
        size_t size = LEVEL_SET_SIZE;
        if (round % 8 == 5) size = static_cast<size_t>(below(LEVEL_SET_SIZE));
        if (round % 8 == 6) size = LEVEL_SET_SIZE + static_cast<size_t>(below(600));
        const int zero_in_16 = (round % 4) * 5;  // 0, 5, 10 or 15 of 16 bytes zero
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes) b = below(16) < zero_in_16 ? 0 : static_cast<uint8_t>(rng());
        write_bytes(dir_ / "VIDUVI.LEV", bytes);
        std::vector<uint8_t> image(LEVEL_SET_SIZE, 0);
        std::copy_n(bytes.begin(), std::min(size, image.size()), image.begin());
        int expected_last = 4321;  // kept when no record is complete
        for (int i = 0; i < LEVEL_COUNT; ++i)
            if (image[i * LEVEL_RECORD_SIZE] != 0 && image[i * LEVEL_RECORD_SIZE + 5] != 0) expected_last = i;
        game.last_level = 4321;
        load_level_set("VIDUVI.LEV");
        ASSERT_EQ(0, std::memcmp(game.level_set, image.data(), LEVEL_SET_SIZE)) << what;
        EXPECT_EQ(game.last_level, expected_last) << what;

        game.level = static_cast<uint8_t>(below(LEVEL_COUNT));
        const LevelRecord& record = game.level_set[game.level];
        load_start_field(game.level);
        ASSERT_EQ(0, std::memcmp(game.board, record.start_field, BOARD_SIZE)) << what;
        ASSERT_EQ(game.current_tile, record.start_tile) << what;

        const Picture play_bg = copy_of(1), sheet = copy_of(2), code_pic = copy_of(3);
        Picture task_pic = copy_of(4);

        for (int n = 0; n < 24; ++n) {
            if (n % 2 == 0) {
                push_zone_from_click(static_cast<int16_t>(below(SCREEN_WIDTH)),
                                     static_cast<int16_t>(below(SCREEN_HEIGHT)));
                const bool rows = game.push_side == PUSH_RIGHT || game.push_side == PUSH_LEFT;
                const bool cols = game.push_side == PUSH_TOP || game.push_side == PUSH_BOTTOM;
                if (rows) {
                    EXPECT_TRUE(game.push_row >= 1 && game.push_row <= 6 && game.push_col == 0) << what;
                } else if (cols) {
                    EXPECT_TRUE(game.push_col >= 1 && game.push_col <= 6 && game.push_row == 0) << what;
                } else {
                    EXPECT_TRUE(game.push_side == PUSH_NONE && game.push_col == 0 && game.push_row == 0) << what;
                }
            } else {
                // Aims no click produces: unknown sides, lines off the board.
                game.push_side = static_cast<PushSide>(below(8));
                game.push_col = static_cast<int16_t>(below(10) - 1);
                game.push_row = static_cast<int16_t>(below(10) - 1);
            }
            const PushSide side = game.push_side;
            const bool rows = side == PUSH_RIGHT || side == PUSH_LEFT;
            const int line = rows ? game.push_row : game.push_col;
            const bool real = side >= PUSH_RIGHT && side <= PUSH_TOP && line >= 1 && line <= 6;
            Board before;
            std::memcpy(before, game.board, BOARD_SIZE);
            const int16_t hand_before = game.current_tile;
            const std::vector<int> tiles_before = real ? line_and_hand(side, line) : std::vector<int>{};
            push_tile();
            if (!real) {
                EXPECT_EQ(0, std::memcmp(before, game.board, BOARD_SIZE)) << what;
                EXPECT_EQ(game.current_tile, hand_before) << what;
                continue;
            }
            // The line and the hand hold the same tiles as before; every
            // other cell, the border included, is untouched.
            EXPECT_EQ(line_and_hand(side, line), tiles_before) << what << " push " << n;
            for (int i = 0; i < BOARD_SIZE; ++i) {
                const int col = i / 8, row = i % 8;
                const bool on_line =
                    rows ? (row == line && col >= 1 && col <= 6) : (col == line && row >= 1 && row <= 6);
                if (!on_line) {
                    ASSERT_EQ(game.board[i], before[i]) << what << " cell " << i;
                }
            }
        }

        game.thumbnail_shown = static_cast<uint8_t>(below(2));
        game.recording_start_field = static_cast<uint8_t>(below(2));
        game.testing_level = static_cast<uint8_t>(below(2));
        game.bonus_game = static_cast<uint8_t>(below(2));
        game.score = static_cast<int32_t>(rng());
        game.moves = static_cast<int16_t>(rng());
        game.refill_queue_count = static_cast<uint8_t>(below(REFILL_QUEUE_CAPACITY + 1));
        for (int i = 1; i <= REFILL_QUEUE_CAPACITY; ++i) game.refill_queue[i] = static_cast<TileId>(rng());
        draw_play_screen();
        draw_bonus_screen();
        draw_counters();
        EXPECT_EQ(changed(1, play_bg) + changed(2, sheet) + changed(3, code_pic) + changed(4, task_pic), 0)
            << what << ": a screen drew into a picture buffer";

        ASSERT_TRUE(headless_set_script("click 1 1\nclick 1 1\n"));
        game.task_typed = static_cast<uint8_t>(below(2));
        show_task();
        // Goal tiles land within the six columns from x 66 and the six rows
        // from y 24 of the task picture; the other buffers stay.
        EXPECT_EQ(changed_outside(4, task_pic, 66, 24, 66 + 32 * 5 + 30, 24 + 26 * 5 + 23), 0) << what;
        EXPECT_EQ(changed(1, play_bg) + changed(2, sheet) + changed(3, code_pic), 0) << what;
        task_pic = copy_of(4);
        make_thumbnail();
        EXPECT_EQ(changed_outside(1, play_bg, 213, 41, 311, 120), 0) << what;

        const Picture play_with_thumb = copy_of(1);
        game.moves = static_cast<int16_t>(below(300) - 20);
        show_result();
        const int limit = record.move_limit;
        EXPECT_EQ(game.bonus_hard, game.moves > limit && game.moves <= limit + 15 ? 1 : 0) << what;
        EXPECT_EQ(game.bonus_none, game.moves > limit + 15 ? 1 : 0) << what;
        const int32_t score_before = game.score;
        game.score = 0;
        score_level();
        EXPECT_GT(game.score, 0) << what << ": every solved level earns points";
        game.score = score_before;

        reveal_pass_code();
        // The code strip is composed in rows 76..139 of buffer 3 only.
        EXPECT_EQ(changed_outside(3, code_pic, 0, 76, 319, 139), 0) << what;
        EXPECT_EQ(changed(1, play_with_thumb) + changed(2, sheet) + changed(4, task_pic), 0) << what;
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << what;

        for (int i = 0; i < CODE_LENGTH; ++i) game.entered_code[i] = static_cast<uint8_t>(below(6));
        const unsigned found = find_level_by_code();
        ASSERT_LT(found, static_cast<unsigned>(LEVEL_COUNT)) << what;
        if (found != 0) {
            EXPECT_EQ(0, std::memcmp(game.level_set[found].code, game.entered_code, CODE_LENGTH)) << what;
        }
    }
}

}  // namespace
