// What every fuzz target shares: a fresh headless machine and fresh game
// globals for each input, a directory of the process's own where inputs
// become data files, and a reader for the choices a target takes from the
// end of its input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Fresh machine and globals, the files directory empty.
void fuzz_reset();

// Writes bytes as a data file of the files directory.
void fuzz_put_file(const char* name, const uint8_t* data, size_t size);

// The files directory of this process.
const std::string& fuzz_dir();

// Bytes taken from the end of the input, so the front stays the file the
// loader sees; past the start it gives zeros.
struct FuzzTail {
    const uint8_t* data;
    size_t left;

    uint8_t byte() { return left > 0 ? data[--left] : 0; }
    int16_t int16() { return static_cast<int16_t>(byte() | byte() << 8); }
    int32_t int32() {
        return static_cast<int32_t>(static_cast<uint32_t>(int16()) << 16 | static_cast<uint16_t>(int16()));
    }
};
