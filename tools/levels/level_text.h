// The text form of a level set: one block per level that is not all zero,
// made for diffs and hand edits, and back. Export followed by import gives
// the same 20250 bytes for any set.
//
//   level 12
//   code A C - - -        A..E the five pass-code symbols, - none
//   limit 14
//   tile 23
//   goal                  6 rows of 6 tile numbers follow
//   start                 6 rows of 6 tile numbers follow
//   border goal 0 3 17    a border cell (column or row 0 or 7) not 0
#pragma once
#include <string>
#include <vector>

#include "level_file.h"

std::string export_level_text(const LevelSetImage& set);

// Parses text into *set. On any error returns false, leaves *set as it
// was, and lists every error as "line N: ..." in *errors.
bool import_level_text(const std::string& text, LevelSetImage* set, std::vector<std::string>* errors);
