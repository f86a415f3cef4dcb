// The result picture as the tests draw it: its six pieces, A to F, each a
// rectangle in a colour of its own, painted in this order (F lies over A
// and B); everything else is 0, the transparent colour of the dissolves.
#pragma once
#include <cstdint>

namespace result_pieces {

enum : uint8_t { COL_A = 61, COL_B, COL_C, COL_D, COL_E, COL_F };

// Paints the pieces into a 320 x 200 picture the caller has cleared.
inline void paint_result_pieces(uint8_t* picture) {
    struct Piece {
        int left, top, right, bottom;
        uint8_t colour;
    };
    static constexpr Piece PIECES[] = {
        {0, 0, 135, 125, COL_A},     {0, 139, 205, 199, COL_B},   {210, 139, 319, 167, COL_C},
        {221, 168, 307, 179, COL_D}, {211, 183, 315, 195, COL_E}, {160, 0, 310, 138, COL_F},
    };
    for (const Piece& p : PIECES)
        for (int y = p.top; y <= p.bottom; ++y)
            for (int x = p.left; x <= p.right; ++x) picture[y * 320 + x] = p.colour;
}

}  // namespace result_pieces
