// The level-set file as the level tools see it: read as the game reads it,
// written whole or not at all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/game_state.h"

struct LevelSetImage {
    LevelRecord records[LEVEL_COUNT];
};

// Reads a level-set file like the game's start-up does: bytes past 20250
// are ignored, a short file leaves the rest of the set zero. Returns false
// with a message when the file cannot be read; a length other than 20250
// is reported in *note (empty when the length is right).
bool read_level_file(const std::string& path, LevelSetImage* set, std::string* error, std::string* note);

// The 20250 bytes of the set.
std::vector<uint8_t> level_set_bytes(const LevelSetImage& set);
LevelSetImage level_set_from_bytes(const uint8_t* bytes, size_t size);

// Writes bytes to path as the game saves (write_output_file): whole or not
// at all, never through a planted symlink. False with a message on failure.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// At most max_bytes of a regular file, or of standard input for "-", and
// the file's whole size in *size (from standard input: what was read, one
// past max_bytes when there is more). False with a message when the file
// cannot be read or is no regular file (a FIFO or a device is refused, never
// waited for or read without end).
bool read_input_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>* bytes, uint64_t* size,
                     std::string* error);

// True when every byte of the record is 0 (a slot never used).
bool record_is_empty(const LevelRecord& record);
