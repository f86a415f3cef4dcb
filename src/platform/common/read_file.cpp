// Regular files only, opened without blocking and read to a cap.
#include "platform/common/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Opens a path first and judges it afterwards with fstat on the descriptor, so the file that was
// checked is the one that gets read. read_regular_file builds on open_regular_file, refuses by the
// reported size, then counts again while reading. Failures after the open close the descriptor,
// and set passes the message on unless the caller gave no string for it.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

void set(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

}  // namespace

int open_regular_file(const std::string& path, std::string* error) {
    // O_NONBLOCK lets a FIFO without a writer open at once, so the type check below can refuse it.
    // O_NOCTTY keeps a terminal from becoming the process's controlling terminal.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        set(error, "cannot open " + path + ": " + std::strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        set(error, path + " is not a regular file (" + kind_of(st.st_mode) + ")");
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool read_regular_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>* bytes, std::string* error) {
    const int fd = open_regular_file(path, error);
    if (fd < 0) return false;
    struct stat st;
    const std::string too_large = path + " is larger than " + std::to_string(max_bytes) + " bytes";
    if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > max_bytes) {
        close(fd);
        set(error, too_large);
        return false;
    }
    // Emptied only after the size check, so a file refused before this point leaves the caller's
    // buffer as it was. A later failure leaves the bytes read so far in it.
    bytes->clear();
    // Held once: no copy of a large file as the buffer grows.
    if (st.st_size > 0) bytes->reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            set(error, "cannot read " + path + ": " + std::strerror(errno));
            close(fd);
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (bytes->size() + static_cast<size_t>(n) > max_bytes) {
            set(error, too_large);
            close(fd);
            return false;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    close(fd);
    return true;
}
