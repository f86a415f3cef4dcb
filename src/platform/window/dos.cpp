// DOS services on the host: the real environment, plain files of the
// layered working directory (file_layers.h), and a 1 MiB conventional memory with its vector table
// and paragraph pool.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/file_layers.h"
#include "platform/common/paragraph_pool.h"
#include "platform/common/plain_name.h"
#include "platform/dos.h"
#include "platform/journal/journal.h"

namespace {

constexpr int MAX_FILES = 16;

// A handle is an index into this table, and each slot holds the host's descriptor or -1 when free.
// Since 0 is a valid descriptor, a larger MAX_FILES needs a further -1 here for each added slot.
int files[MAX_FILES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
uint8_t memory[DOS_MEMORY_SIZE];
ParagraphPool pool;  // the default place and size

// Gives -1 both for a handle outside the table and for a free slot, so callers need a single test
// before they touch the host.
int fd_of(int handle) { return handle >= 0 && handle < MAX_FILES ? files[handle] : -1; }

// The mask wraps addresses past the end and relies on the size being a power of two: FFFF:0010
// gives 0x100000, which wraps to 0.
uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (DOS_MEMORY_SIZE - 1);
}

}  // namespace

const char* dos_getenv(const char* name) {
    if (name == nullptr) return nullptr;
    const char* value = std::getenv(name);
    journal_note_getenv(name, value);
    return value;
}

// Takes the lowest free slot, and fills it only after every check has passed, so a failed open
// leaves the table as it was.
static int open_file(const char* name) {
    if (!dos_plain_name(name)) return -1;
    int slot = 0;
    while (slot < MAX_FILES && files[slot] >= 0) ++slot;
    if (slot == MAX_FILES) return -1;
    // Non-blocking so a FIFO of that name cannot hang the open; only
    // regular files are accepted.
    const std::string path = file_layers_read_path(name);
    if (path.empty()) return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    files[slot] = fd;
    return slot;
}

// A handle that is not open gives 0, the same as an empty file; a length beyond 32 bits signed is
// capped at INT32_MAX.
static int32_t file_length(int handle) {
    struct stat st;
    const int fd = fd_of(handle);
    if (fd < 0 || fstat(fd, &st) != 0) return 0;
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

// The host may return fewer bytes than asked, so reading goes on until count is reached, the file
// ends or an error occurs. Bytes read before an error still count in the result.
static int32_t read_file(int handle, void* data, int32_t count) {
    const int fd = fd_of(handle);
    if (fd < 0 || data == nullptr || count <= 0) return 0;
    auto* p = static_cast<uint8_t*>(data);
    int32_t total = 0;
    while (total < count) {
        const ssize_t n = read(fd, p + total, static_cast<size_t>(count - total));
        // A signal interrupted the read before any byte came; this is neither an end nor a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<int32_t>(n);
    }
    return total;
}

void dos_close(int handle) {
    const int fd = fd_of(handle);
    if (fd < 0) return;
    close(fd);
    files[handle] = -1;
}

static bool write_file(const char* name, const void* data, int32_t count) {
    // Null data passes only with a count of 0.
    if (!dos_plain_name(name) || count < 0 || (data == nullptr && count > 0)) return false;
    if (file_layers_write(name, data, static_cast<size_t>(count))) return true;
    // The game shows nothing; whoever saved hours of editing must still
    // learn that the disk holds the old file.
    std::fprintf(stderr, "zeltox: could not write %s in %s\n", name, file_layers_user_dir().c_str());
    return false;
}

// The calls the game makes: the host's answers, journaled when recording.
int dos_open_read(const char* name) {
    const int handle = open_file(name);
    journal_note_open(name, handle);
    return handle;
}

int32_t dos_file_length(int handle) {
    const int32_t length = file_length(handle);
    journal_note_file_length(handle, length);
    return length;
}

int32_t dos_read(int handle, void* data, int32_t count) {
    const int32_t got = read_file(handle, data, count);
    // Noted after the read, when data already holds the got bytes.
    journal_note_read(handle, count, data, got);
    return got;
}

bool dos_write_file(const char* name, const void* data, int32_t count) {
    const bool written = write_file(name, data, count);
    journal_note_write(name, data, count, written);
    return written;
}

uint8_t* dos_memory(uint16_t segment, uint16_t offset) { return &memory[linear(segment, offset)]; }

// Each entry takes four bytes, low byte first, offset before segment: vector 0x21 lies at 0x84,
// and bytes 34 12 78 56 there return 0x56781234.
uint32_t dos_get_vector(uint8_t n) {
    const uint8_t* v = &memory[n * 4];
    const uint32_t offset = v[0] | v[1] << 8;
    const uint32_t segment = v[2] | v[3] << 8;
    journal_note_get_vector(n, segment << 16 | offset);
    return segment << 16 | offset;
}

// Writes the layout dos_get_vector reads, into the same array dos_memory exposes, so the game sees
// the change through either.
void dos_set_vector(uint8_t n, uint16_t segment, uint16_t offset) {
    uint8_t* v = &memory[n * 4];
    v[0] = offset & 0xFF;
    v[1] = offset >> 8;
    v[2] = segment & 0xFF;
    v[3] = segment >> 8;
}

bool dos_alloc(uint16_t paragraphs, uint16_t* segment) {
    uint16_t at = 0;
    const bool ok = pool_alloc(pool, paragraphs, &at);
    // On failure the caller's segment keeps its old value.
    if (ok && segment != nullptr) *segment = at;
    journal_note_alloc(paragraphs, ok, at);
    return ok;
}

void dos_free(uint16_t segment) { pool_release(pool, segment); }
