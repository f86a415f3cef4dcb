// Reading a file by a name a user controls (a config, a script, a journal,
// a level tool's input): only a regular file is read, and only up to a
// size its reader names, so a FIFO cannot hang a program and /dev/zero
// cannot eat its memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens path for reading when it is a regular file, else -1. The open
// never waits (a FIFO without a writer is refused, not waited for); the
// descriptor it returns blocks as usual. On failure *error says
// "cannot open PATH: why" or "PATH is not a regular file (a FIFO)".
int open_regular_file(const std::string& path, std::string* error);

// The whole of the regular file path, at most max_bytes of it; false with
// *error set (as above, or "PATH is larger than N bytes") otherwise.
bool read_regular_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>* bytes, std::string* error);
