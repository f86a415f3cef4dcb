// Matching pass and refill of the bonus games.
#include "puzzle/match.h"

#include "base/random.h"
#include "puzzle/draw.h"
#include "sound/voice.h"

// Row t lists the tiles a tile t takes with it from a neighbouring cell.
// Kept exactly as it stands: it is not symmetric (row 20 lacks 11 while row
// 11 holds 20), and the game's results depend on that.
// clang-format off
const TileId match_table[TILE_KIND_COUNT + 1][MATCH_ROW_LENGTH] = {
    /*  0 */ { 0,  0,  0,  0,  0,  0,  0,  0,  0},
    /*  1 */ { 1,  2,  3,  4,  5,  0,  0,  0,  0},
    /*  2 */ { 1,  2,  3,  4,  5,  0,  0,  0,  0},
    /*  3 */ { 1,  2,  3,  4,  5,  0,  0,  0,  0},
    /*  4 */ { 1,  2,  3,  4,  5,  0,  0,  0,  0},
    /*  5 */ { 1,  2,  3,  4,  5,  0,  0,  0,  0},
    /*  6 */ { 8, 15, 28, 37, 46, 55, 64,  6,  0},
    /*  7 */ {10, 13, 16, 17, 19, 22, 25,  7,  0},
    /*  8 */ { 6, 15, 28, 37, 46, 55, 64,  8,  0},
    /*  9 */ {12, 18, 21, 24,  9,  0,  0,  0,  0},
    /* 10 */ { 7, 13, 16, 17, 19, 22, 25, 10,  0},
    /* 11 */ {14, 20, 23, 26, 31, 40, 49, 58, 67},
    /* 12 */ { 9, 18, 21, 24, 12,  0,  0,  0,  0},
    /* 13 */ { 7, 10, 13, 16, 17, 19, 22, 25,  0},
    /* 14 */ {11, 20, 23, 26, 31, 40, 49, 58, 67},
    /* 15 */ { 6,  8, 28, 37, 46, 55, 64, 15,  0},
    /* 16 */ { 7, 13, 16, 17, 19, 22, 25, 10,  0},
    /* 17 */ { 7, 13, 16, 19, 22, 25, 17, 10,  0},
    /* 18 */ {12, 18, 21, 24,  9,  0,  0,  0,  0},
    /* 19 */ { 7, 13, 16, 19, 22, 25, 10, 17,  0},
    /* 20 */ {14, 20, 23, 26, 31, 40, 49, 58, 67},
    /* 21 */ { 9, 12, 18, 21, 24,  0,  0,  0,  0},
    /* 22 */ { 7, 10, 13, 16, 17, 19, 22, 25,  0},
    /* 23 */ {14, 11, 20, 26, 31, 40, 49, 58, 67},
    /* 24 */ { 9, 12, 18, 21, 24,  0,  0,  0,  0},
    /* 25 */ { 7, 10, 13, 16, 17, 19, 22, 25,  0},
    /* 26 */ {14, 11, 20, 23, 31, 40, 49, 58, 67},
    /* 27 */ {27, 36, 45, 54, 63, 27,  0,  0,  0},
    /* 28 */ {28,  6,  8, 15, 28, 37, 46, 55, 64},
    /* 29 */ {29, 38, 47, 56, 65,  0,  0,  0,  0},
    /* 30 */ {30, 39, 48, 57, 66,  0,  0,  0,  0},
    /* 31 */ {23, 14, 11, 20, 26, 40, 49, 58, 67},
    /* 32 */ {32, 41, 50, 59, 68,  0,  0,  0,  0},
    /* 33 */ {33, 42, 51, 60, 69,  0,  0,  0,  0},
    /* 34 */ {34, 43, 52, 61, 70,  0,  0,  0,  0},
    /* 35 */ {35, 44, 53, 62, 71,  0,  0,  0,  0},
    /* 36 */ {27, 36, 45, 54, 63, 27,  0,  0,  0},
    /* 37 */ {28,  6,  8, 15, 28, 37, 46, 55, 64},
    /* 38 */ {29, 38, 47, 56, 65,  0,  0,  0,  0},
    /* 39 */ {30, 39, 48, 57, 66,  0,  0,  0,  0},
    /* 40 */ {23, 14, 11, 20, 26, 31, 49, 58, 67},
    /* 41 */ {32, 41, 50, 59, 68,  0,  0,  0,  0},
    /* 42 */ {33, 42, 51, 60, 69,  0,  0,  0,  0},
    /* 43 */ {34, 43, 52, 61, 70,  0,  0,  0,  0},
    /* 44 */ {35, 44, 53, 62, 71,  0,  0,  0,  0},
    /* 45 */ {27, 36, 45, 54, 63, 27,  0,  0,  0},
    /* 46 */ {28,  6,  8, 15, 28, 37, 46, 55, 64},
    /* 47 */ {29, 38, 47, 56, 65,  0,  0,  0,  0},
    /* 48 */ {30, 39, 48, 57, 66,  0,  0,  0,  0},
    /* 49 */ {23, 14, 11, 20, 26, 31, 40, 58, 67},
    /* 50 */ {32, 41, 50, 59, 68,  0,  0,  0,  0},
    /* 51 */ {33, 42, 51, 60, 69,  0,  0,  0,  0},
    /* 52 */ {34, 43, 52, 61, 70,  0,  0,  0,  0},
    /* 53 */ {35, 44, 53, 62, 71,  0,  0,  0,  0},
    /* 54 */ {27, 36, 45, 54, 63, 27,  0,  0,  0},
    /* 55 */ {28,  6,  8, 15, 28, 37, 46, 55, 64},
    /* 56 */ {29, 38, 47, 56, 65,  0,  0,  0,  0},
    /* 57 */ {30, 39, 48, 57, 66,  0,  0,  0,  0},
    /* 58 */ {23, 14, 11, 20, 26, 31, 40, 49, 67},
    /* 59 */ {32, 41, 50, 59, 68,  0,  0,  0,  0},
    /* 60 */ {33, 42, 51, 60, 69,  0,  0,  0,  0},
    /* 61 */ {34, 43, 52, 61, 70,  0,  0,  0,  0},
    /* 62 */ {35, 44, 53, 62, 71,  0,  0,  0,  0},
    /* 63 */ {27, 36, 45, 54, 63, 27,  0,  0,  0},
    /* 64 */ {28,  6,  8, 15, 28, 37, 46, 55, 64},
    /* 65 */ {29, 38, 47, 56, 65,  0,  0,  0,  0},
    /* 66 */ {30, 39, 48, 57, 66,  0,  0,  0,  0},
    /* 67 */ {23, 14, 11, 20, 26, 31, 40, 49, 58},
    /* 68 */ {32, 41, 50, 59, 68,  0,  0,  0,  0},
    /* 69 */ {33, 42, 51, 60, 69,  0,  0,  0,  0},
    /* 70 */ {34, 43, 52, 61, 70,  0,  0,  0,  0},
    /* 71 */ {35, 44, 53, 62, 71,  0,  0,  0,  0},
};
// clang-format on

namespace {

// Feeds two counters with different lives: game.moves is the number draw_bonus_screen shows, while
// refill_count is the debt of new tiles that refill_step pays out and then zeroes.
void count_removed(int tiles) {
    game.moves = static_cast<int16_t>(game.moves + tiles);
    game.refill_count = static_cast<uint16_t>(game.refill_count + tiles);
}

// Searches only the row of e, so the order of the arguments matters: (11, 20) is true, (20, 11) is
// false. The caller must rule out v = 0 first, because the padding zeros would match it. The bound
// on e is needed because a board byte can exceed 71, the last row.
bool in_match_row(TileId e, TileId v) {
    if (e > TILE_KIND_COUNT) return false;
    for (TileId entry : match_table[e])
        if (entry == v) return true;
    return false;
}

// Only the inner 4 x 4 square takes part; cells outside it read as empty.
bool inner(int col, int row) { return col >= 2 && col <= 5 && row >= 2 && row <= 5; }

}  // namespace

// Walks the four inner cells in rising order on the live board, so a cell emptied by an earlier
// one is skipped when its turn comes. Neighbours across the line count too, so tiles in the
// adjacent lines can vanish. Example: a tile 1 with another 1 on its left and a 2 on its right
// takes both, for 15 + 5 = 20 points, and adds 2 + 1 = 3 to the counters.
void match_line(LineKind kind, int16_t line) {
    if (line < 2 || line > 5) return;
    bool removed = false;
    for (int k = 2; k <= 5; ++k) {
        const int col = kind == LINE_ROW ? k : line;
        const int row = kind == LINE_ROW ? line : k;
        const int p = cell_index(col, row);

        // All four neighbours are read before anything here is removed.
        struct Neighbour {
            int cell;
            // A neighbour outside the inner square keeps cell -1 and value 0. Both loops below
            // test the value before they use the cell, so -1 never becomes a board index.
            TileId value;
        } n[4] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
        // The order decides which neighbour vanishes first on the screen; the set of tiles taken
        // does not depend on it, as each neighbour is judged on its own.
        const int offsets[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};  // L, U, R, D
        for (int i = 0; i < 4; ++i) {
            const int nc = col + offsets[i][0];
            const int nr = row + offsets[i][1];
            if (inner(nc, nr)) n[i] = {cell_index(nc, nr), game.board[cell_index(nc, nr)]};
        }
        const TileId e = game.board[p];
        if (e == 0) continue;

        // Equal pairs first, so the table never sees a neighbour that a
        // pair has already taken.
        for (Neighbour& nb : n) {
            // The test is against the saved e, not the board, so a tile between two equal ones
            // pairs with both.
            if (nb.value != 0 && nb.value == e) {
                game.board[nb.cell] = 0;
                game.board[p] = 0;
                removed = true;
                count_removed(2);
                add_score(MATCH_PAIR_POINTS);
                // Redrawing inside the loop shows the removals one after another; the counters and
                // the score are updated before it.
                draw_bonus_screen();
                // Marks the neighbour as used. Many rows list their own tile, row 1 for example,
                // so without this the table loop would take the same neighbour again for 5 more
                // points.
                nb.value = 0;
            }
        }
        // e stays the value read above, so one tile can take several
        // neighbours with it even after its own cell is empty.
        for (const Neighbour& nb : n) {
            // Only the scanned tile's row counts here. With 20 in column 2 and 11 in column 3 of a
            // row, the 20 does not take the 11, but the 11 takes the 20 one step later if both are
            // still there.
            if (nb.value != 0 && in_match_row(e, nb.value)) {
                game.board[nb.cell] = 0;
                game.board[p] = 0;
                removed = true;
                count_removed(1);
                add_score(MATCH_TABLE_POINTS);
                draw_bonus_screen();
            }
        }
        // Releases the tiles counted in refill_count: refill_step deals them only while this flag
        // is 1.
        if (removed) game.refill_due = 1;
    }
    // Played once for the whole line, however many tiles went.
    if (removed) play_effect(EFFECT_MATCH, true);
}

// A call either deals the new tiles or moves one queued tile to the hand, not both. The second
// case follows push_tile_discard, which leaves the hand empty.
void refill_step() {
    if (game.refill_due == 1) {
        for (unsigned i = 0; i < game.refill_count; ++i) {
            // The added 1 keeps a result of 0 from becoming tile 0, which means an empty cell or
            // hand.
            const TileId t = static_cast<TileId>(random_below(TILE_KIND_COUNT) + 1);
            // The hand is served before the queue. With an empty hand, an empty queue and
            // refill_count 3, the first tile goes to the hand and the others to positions 1 and 2.
            if (game.current_tile == 0) {
                game.current_tile = t;
            } else if (game.refill_queue_count < REFILL_QUEUE_CAPACITY) {
                // Counted up before the store because position 0 is unused; the test above lets
                // the count reach 100, the last valid position.
                ++game.refill_queue_count;
                game.refill_queue[game.refill_queue_count] = t;
            }
            // A full queue drops the tile.
        }
        // Both are cleared together, or the next call would deal the same number again and the
        // next match would add to an old count.
        game.refill_due = 0;
        game.refill_count = 0;
    } else if (game.refill_queue_count > 0 && game.current_tile == 0) {
        // Last in, first out: the tile shown beside the hand comes next.
        const uint8_t top =
            game.refill_queue_count > REFILL_QUEUE_CAPACITY ? REFILL_QUEUE_CAPACITY : game.refill_queue_count;
        // The count is a byte and could exceed the array, hence the limited top: a count of 3
        // takes position 3 and leaves 2, while 120 would take position 100 and leave 99.
        game.current_tile = game.refill_queue[top];
        game.refill_queue_count = static_cast<uint8_t>(top - 1);
    }
}
