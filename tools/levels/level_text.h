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
//
// A set without any level says so with a line "empty" in place of the
// blocks; a text with neither is refused, so that an unreadable file never
// becomes an empty set. Lines end in LF, CRLF or CR; a UTF-8 byte-order
// mark at the start is skipped.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "level_file.h"

// The longest line read, and the most error messages kept: a huge file of
// bad lines costs neither memory nor a flood of messages.
constexpr size_t LEVEL_TEXT_MAX_LINE = 4096;
constexpr size_t LEVEL_TEXT_MAX_MESSAGES = 100;

std::string export_level_text(const LevelSetImage& set);

// Parses text into *set. On any error returns false, leaves *set as it
// was, and lists the first LEVEL_TEXT_MAX_MESSAGES errors as "line N: ..."
// in *errors; *error_count, when given, counts them all.
bool import_level_text(const std::string& text, LevelSetImage* set, std::vector<std::string>* errors,
                       uint64_t* error_count = nullptr);

// The same for a text read from in, 64 KiB at a time. A read error is
// reported in *read_error (then the function returns false).
bool import_level_stream(std::FILE* in, LevelSetImage* set, std::vector<std::string>* errors,
                         uint64_t* error_count, bool* read_error);
