// The one move of the game: the held tile pushed into a row or a column.
#include "puzzle/push.h"

#include "puzzle/game_state.h"

void push_zone_from_click(int16_t x, int16_t y) {
    game.push_side = PUSH_NONE;
    game.push_col = 0;
    game.push_row = 0;
    if (y >= 9 && y <= 163) {
        if (x <= 8) {
            game.push_row = static_cast<int16_t>((y - 8) / 26 + 1);
            game.push_side = PUSH_LEFT;
        }
        if (x >= 201 && x <= 210) {
            game.push_row = static_cast<int16_t>((y - 8) / 26 + 1);
            game.push_side = PUSH_RIGHT;
        }
    }
    if (y <= 8 && x >= 9 && x <= 199) {
        game.push_col = static_cast<int16_t>((x - 8) / 32 + 1);
        game.push_side = PUSH_TOP;
    }
    if (y >= 165 && y <= 174 && x >= 9 && x <= 199) {
        game.push_col = static_cast<int16_t>((x - 8) / 32 + 1);
        game.push_side = PUSH_BOTTOM;
    }
}

namespace {

// Shifts the line that push_side names and puts the held tile in at its
// entry end. Returns the tile that left the far end, or -1 when there was
// no push (unknown side, or a line number outside 1..6).
int shift_line() {
    uint8_t t = static_cast<uint8_t>(game.current_tile);  // low byte
    int r = game.push_row;
    int c = game.push_col;
    uint8_t* b = game.board;
    uint8_t out;
    switch (game.push_side) {
    case PUSH_RIGHT:
        if (r < 1 || r > 6) return -1;
        out = b[cell_index(1, r)];
        for (int k = 1; k <= 5; ++k) b[cell_index(k, r)] = b[cell_index(k + 1, r)];
        b[cell_index(6, r)] = t;
        return out;
    case PUSH_BOTTOM:
        if (c < 1 || c > 6) return -1;
        out = b[cell_index(c, 1)];
        for (int k = 1; k <= 5; ++k) b[cell_index(c, k)] = b[cell_index(c, k + 1)];
        b[cell_index(c, 6)] = t;
        return out;
    case PUSH_LEFT:
        if (r < 1 || r > 6) return -1;
        out = b[cell_index(6, r)];
        for (int k = 6; k >= 2; --k) b[cell_index(k, r)] = b[cell_index(k - 1, r)];
        b[cell_index(1, r)] = t;
        return out;
    case PUSH_TOP:
        if (c < 1 || c > 6) return -1;
        out = b[cell_index(c, 6)];
        for (int k = 6; k >= 2; --k) b[cell_index(c, k)] = b[cell_index(c, k - 1)];
        b[cell_index(c, 1)] = t;
        return out;
    default: return -1;
    }
}

}  // namespace

void push_tile() {
    int out = shift_line();
    if (out >= 0) game.current_tile = static_cast<int16_t>(out);
}

void push_tile_discard() {
    if (shift_line() >= 0) game.current_tile = 0;
}
