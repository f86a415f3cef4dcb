// The twelve tile families the matching rules are built from, written out
// here once so the tests can check the game's match table against them and
// model a matching pass of their own.
#pragma once
#include <vector>

namespace tile_families {

inline const std::vector<std::vector<int>> FAMILIES = {
    {1, 2, 3, 4, 5},
    {6, 8, 15, 28, 37, 46, 55, 64},
    {7, 10, 13, 16, 17, 19, 22, 25},
    {9, 12, 18, 21, 24},
    {11, 14, 20, 23, 26, 31, 40, 49, 58, 67},
    {27, 36, 45, 54, 63},
    {29, 38, 47, 56, 65},
    {30, 39, 48, 57, 66},
    {32, 41, 50, 59, 68},
    {33, 42, 51, 60, 69},
    {34, 43, 52, 61, 70},
    {35, 44, 53, 62, 71},
};

}  // namespace tile_families
