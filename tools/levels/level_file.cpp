// Reading and writing level-set files for the level tools.
#include "level_file.h"

#include "platform/common/atomic_write.h"
#include "platform/common/read_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Moves level sets between files and memory. Input is read up to a cap, from a regular file or
// standard input, and laid into an image of fixed size, where missing bytes are zero and surplus
// ones are dropped. A wrong length is therefore a note to the caller, not a failure. Output is the
// image's bytes as they lie in memory, handed to write_output_file.
bool read_input_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>* bytes, uint64_t* size,
                     std::string* error) {
    const bool from_stdin = path == "-";
    const int fd = from_stdin ? 0 : open_regular_file(path, error);
    if (fd < 0) return false;
    struct stat st;
    // When fstat fails, the size reported is the number of bytes read.
    const bool sized = !from_stdin && fstat(fd, &st) == 0;
    // From standard input one byte past the cap tells that there is more.
    const size_t want = from_stdin ? max_bytes + 1 : max_bytes;
    bytes->clear();
    uint8_t chunk[65536];
    bool failed = false;
    while (bytes->size() < want) {
        const size_t ask = std::min(sizeof chunk, want - bytes->size());
        const ssize_t n = read(fd, chunk, ask);
        // A read interrupted by a signal is no error and is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    // Standard input was not opened here, so it is left open.
    if (!from_stdin) close(fd);
    if (failed) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    *size = sized ? static_cast<uint64_t>(st.st_size) : bytes->size();
    // Drops the extra byte, which *size still counts: with a cap of 20250, longer standard input
    // gives a size of 20251 and 20250 bytes.
    if (bytes->size() > max_bytes) bytes->resize(max_bytes);
    return true;
}

LevelSetImage level_set_from_bytes(const uint8_t* bytes, size_t size) {
    LevelSetImage set;
    std::memset(&set, 0, sizeof set);
    // An empty vector may hand in a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) std::memcpy(set.records, bytes, size < sizeof set.records ? size : sizeof set.records);
    return set;
}

bool read_level_file(const std::string& path, LevelSetImage* set, std::string* error, std::string* note) {
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    if (!read_input_file(path, LEVEL_SET_SIZE, &bytes, &size, error)) return false;
    note->clear();
    if (size != static_cast<uint64_t>(LEVEL_SET_SIZE)) {
        // For standard input the size stops one past the cap, so the note can only say "more
        // than".
        const bool more = size > static_cast<uint64_t>(LEVEL_SET_SIZE);
        *note = path + " has " + (more && path == "-" ? "more than " + std::to_string(LEVEL_SET_SIZE) : std::to_string(size)) +
                " bytes, not " + std::to_string(LEVEL_SET_SIZE) +
                (more ? "; the game ignores the bytes past the set" : "; the rest is taken as zero, as the game does");
    }
    *set = level_set_from_bytes(bytes.data(), bytes.size());
    return true;
}

std::vector<uint8_t> level_set_bytes(const LevelSetImage& set) {
    // This relies on LevelRecord having exactly the layout of the file, with no padding.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(set.records);
    return std::vector<uint8_t>(p, p + LEVEL_SET_SIZE);
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return write_output_file(path, bytes.data(), bytes.size(), error);
}

bool record_is_empty(const LevelRecord& record) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    for (int i = 0; i < LEVEL_RECORD_SIZE; ++i)
        if (p[i] != 0) return false;
    return true;
}
