// Typed name entry for the high-score table.
#pragma once
#include <cstdint>
#include <string>

constexpr int NAME_LENGTH_MAX = 14;

// y is the top row of the name line. Returns the name (possibly empty),
// underscores turned back into spaces.
std::string enter_name(int16_t y);
