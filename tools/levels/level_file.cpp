// Reading and writing level-set files for the level tools.
#include "level_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Carries level sets between files and LevelSetImage, and tells whether a record slot is all zero.
// Reading collects the bytes of a file, or of standard input for the path "-", and lays them over
// a zeroed image. Writing goes from level_set_bytes to write_whole_file, which fills a temporary
// file and then renames it. Failures return false with a message in *error.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    // fread returns 0 at the end and on an error alike; the stream must be asked before it is
    // closed.
    const bool failed = std::ferror(f) != 0;
    if (f != stdin) std::fclose(f);
    if (failed) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

LevelSetImage level_set_from_bytes(const uint8_t* bytes, size_t size) {
    LevelSetImage set;
    std::memset(&set, 0, sizeof set);
    // The size test keeps the null pointer an empty vector may give out of memcpy.
    if (size > 0) std::memcpy(set.records, bytes, size < sizeof set.records ? size : sizeof set.records);
    return set;
}

bool read_level_file(const std::string& path, LevelSetImage* set, std::string* error, std::string* note) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, &bytes, error)) return false;
    note->clear();
    // A wrong length is no failure: it fills *note and the read still succeeds.
    if (bytes.size() != static_cast<size_t>(LEVEL_SET_SIZE)) {
        *note = path + " has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(LEVEL_SET_SIZE) +
                (bytes.size() < static_cast<size_t>(LEVEL_SET_SIZE) ? "; the rest is taken as zero, as the game does"
                                                                    : "; the game ignores the bytes past the set");
    }
    *set = level_set_from_bytes(bytes.data(), bytes.size());
    return true;
}

std::vector<uint8_t> level_set_bytes(const LevelSetImage& set) {
    // Relies on the records lying in memory byte for byte as in the file, without padding.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(set.records);
    return std::vector<uint8_t>(p, p + LEVEL_SET_SIZE);
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string temp = path + ".zeltox-tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int failure = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failure = errno;
    // Buffered bytes may reach the disk only now, so a full disk can show up here; the rename must
    // wait for this result.
    if (std::fclose(f) != 0 && failure == 0) failure = errno;
    if (failure == 0 && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        std::remove(temp.c_str());
        *error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool record_is_empty(const LevelRecord& record) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    for (int i = 0; i < LEVEL_RECORD_SIZE; ++i)
        if (p[i] != 0) return false;
    return true;
}
