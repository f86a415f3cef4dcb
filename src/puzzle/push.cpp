// The one move of the game: the held tile pushed into a row or a column.
#include "puzzle/push.h"

#include "puzzle/game_state.h"
#include "puzzle/play_zones.h"

// Tested in this order; a later hit wins (the zones do not overlap).
void push_zone_from_click(int16_t x, int16_t y) {
    game.push_side = PUSH_NONE;
    game.push_col = 0;
    game.push_row = 0;
    const int16_t row = static_cast<int16_t>((y - PUSH_LINE_ORIGIN) / CELL_PITCH_Y + 1);
    const int16_t col = static_cast<int16_t>((x - PUSH_LINE_ORIGIN) / CELL_PITCH_X + 1);
    if (in_zone(PUSH_LEFT_ZONE, x, y)) {
        game.push_row = row;
        game.push_side = PUSH_LEFT;
    }
    if (in_zone(PUSH_RIGHT_ZONE, x, y)) {
        game.push_row = row;
        game.push_side = PUSH_RIGHT;
    }
    if (in_zone(PUSH_TOP_ZONE, x, y)) {
        game.push_col = col;
        game.push_side = PUSH_TOP;
    }
    if (in_zone(PUSH_BOTTOM_ZONE, x, y)) {
        game.push_col = col;
        game.push_side = PUSH_BOTTOM;
    }
}

int push_into(TileId* board, PushSide side, int line, TileId tile) {
    if (line < 1 || line > 6) return -1;
    uint8_t* b = board;
    uint8_t out;
    switch (side) {
    case PUSH_RIGHT:
        out = b[cell_index(1, line)];
        for (int k = 1; k <= 5; ++k) b[cell_index(k, line)] = b[cell_index(k + 1, line)];
        b[cell_index(6, line)] = tile;
        return out;
    case PUSH_BOTTOM:
        out = b[cell_index(line, 1)];
        for (int k = 1; k <= 5; ++k) b[cell_index(line, k)] = b[cell_index(line, k + 1)];
        b[cell_index(line, 6)] = tile;
        return out;
    case PUSH_LEFT:
        out = b[cell_index(6, line)];
        for (int k = 6; k >= 2; --k) b[cell_index(k, line)] = b[cell_index(k - 1, line)];
        b[cell_index(1, line)] = tile;
        return out;
    case PUSH_TOP:
        out = b[cell_index(line, 6)];
        for (int k = 6; k >= 2; --k) b[cell_index(line, k)] = b[cell_index(line, k - 1)];
        b[cell_index(line, 1)] = tile;
        return out;
    default: return -1;
    }
}

namespace {

// The push that push_side, push_col and push_row describe, on the board in
// play with the low byte of the held tile.
int shift_line() {
    const bool row = game.push_side == PUSH_RIGHT || game.push_side == PUSH_LEFT;
    return push_into(game.board, game.push_side, row ? game.push_row : game.push_col,
                     static_cast<uint8_t>(game.current_tile));
}

}  // namespace

void push_tile() {
    int out = shift_line();
    if (out >= 0) game.current_tile = static_cast<int16_t>(out);
}

void push_tile_discard() {
    if (shift_line() >= 0) game.current_tile = 0;
}
