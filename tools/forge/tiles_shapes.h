// The twelve tile pictures as shapes: which part of the picture a point
// lies in, and how that part is lit there.
#pragma once
#include <cstdint>

#include "tiles.h"
#include "tiles_geometry.h"

struct TileShape {
    // 0 outside; 1..15 a part, higher parts lie in front of lower ones.
    int (*part_at)(float x, float y);
    // `hue` is the member's colour, for parts that pick a companion colour.
    TileSurface (*surface_at)(int part, float x, float y, int hue);
    // Top-left pixel of the 5x5 inner mark.
    int mark_x, mark_y;
    // Bit p set: part p gets a dark seam where it lies over a lower part.
    uint16_t seam_parts;
};

extern const TileShape SHAPE_HEART, SHAPE_GEM, SHAPE_STAR, SHAPE_PLANET, SHAPE_FLOWER, SHAPE_SHIELD, SHAPE_FISH,
    SHAPE_LEAF, SHAPE_DROP, SHAPE_MOON, SHAPE_CUBE, SHAPE_CROWN;
