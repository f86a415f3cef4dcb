// DOS services of the headless machine: environment, files of the files
// directory, 1 MiB of memory with its vector table and a paragraph pool.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/common/file_layers.h"
#include "platform/common/paragraph_pool.h"
#include "platform/common/plain_name.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "platform/headless/machine.h"
#include "platform/journal/journal.h"

namespace {

// Answers DOS calls from the HeadlessMachine's state, with the journal in between. In a replay the
// answers for environment, file, peek, vector and allocation requests are taken from the journal;
// otherwise the work is done here and its result noted there. Closing files, freeing blocks,
// setting vectors and dos_memory act on the machine directly in both cases. A file handle is an
// index into the machine's file table.
constexpr uint32_t MEMORY_PARAGRAPHS = DOS_MEMORY_SIZE / 16;

// Null for a negative handle, one past the table and a closed slot alike, so callers need a single
// test.
FILE* handle_file(int handle) {
    HeadlessMachine& m = machine();
    if (handle < 0 || static_cast<size_t>(handle) >= m.files.size()) return nullptr;
    return m.files[static_cast<size_t>(handle)].file;
}

void close_all(HeadlessMachine& m) {
    for (OpenFile& f : m.files)
        if (f.file) std::fclose(f.file);
    m.files.clear();
}

}  // namespace

// Open files are closed before their slots go. Memory gets its full 1 MiB here, which dos_memory
// and the vector functions rely on without a check; being zeroed, it makes every vector read as
// 0000:0000.
void dos_reset() {
    HeadlessMachine& m = machine();
    m.env.clear();
    m.env_value.clear();
    file_layers_set(".", ".");
    close_all(m);
    m.memory.assign(DOS_MEMORY_SIZE, 0);
    pool_init(m.pool, HEADLESS_POOL_SEGMENT, HEADLESS_DEFAULT_FREE_PARAGRAPHS);
}

// ---- environment ----

const char* dos_getenv(const char* name) {
    if (!name) return nullptr;
    if (journal_replaying()) return journal_take_getenv(name);
    HeadlessMachine& m = machine();
    for (const auto& [key, value] : m.env) {
        if (key == name) {
            // Handing out a copy keeps the pointer independent of the list, which headless_set_env
            // may change or grow. The next successful lookup overwrites it.
            m.env_value = value;
            journal_note_getenv(name, m.env_value.c_str());
            return m.env_value.c_str();
        }
    }
    journal_note_getenv(name, nullptr);
    return nullptr;
}

// A null value is stored as an empty string, so the variable still counts as set and dos_getenv
// returns "" for it. A known name is replaced in place, which keeps names unique.
void headless_set_env(const char* name, const char* value) {
    if (!name) return;
    HeadlessMachine& m = machine();
    for (auto& entry : m.env) {
        if (entry.first == name) {
            entry.second = value ? value : "";
            return;
        }
    }
    m.env.emplace_back(name, value ? value : "");
}

// ---- files ----

void headless_set_dir(const char* path) { headless_set_layers(path, path); }

void headless_set_layers(const char* user_dir, const char* data_dir) {
    file_layers_set(user_dir ? user_dir : ".", data_dir ? data_dir : ".");
}

namespace {

int open_file(const char* name) {
    HeadlessMachine& m = machine();
    const std::string shown = name ? name : "";
    if (journal_replaying()) {
        // The file's answers come from the journal; no host file is opened.
        const int handle = journal_take_open(name);
        machine_trace((handle >= 0 ? "open " : "missing ") + shown);
        return handle;
    }
    FILE* f = nullptr;
    if (dos_plain_name(name)) {
        const std::string path = file_layers_read_path(name);
        struct stat st;
        // The type is checked before fopen because opening a FIFO for reading would wait for a
        // writer.
        if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) f = std::fopen(path.c_str(), "rb");
    }
    if (!f) {
        machine_trace("missing " + shown);
        return -1;
    }
    machine_trace("open " + shown);
    // The lowest closed slot is reused first: after handles 0, 1 and 2 are opened and 1 is closed,
    // the next open returns 1. The table grows only when no slot is free.
    for (size_t i = 0; i < m.files.size(); ++i) {
        if (!m.files[i].file) {
            m.files[i].file = f;
            return static_cast<int>(i);
        }
    }
    m.files.push_back(OpenFile{f});
    return static_cast<int>(m.files.size() - 1);
}

int32_t file_length(int handle) {
    FILE* f = handle_file(handle);
    if (!f) return 0;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return 0;
    // Capped to fit the signed 32-bit result: a 3 GiB file reports 2147483647 instead of a
    // negative length.
    if (st.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(st.st_size);
}

int32_t read_file(int handle, void* data, int32_t count) {
    FILE* f = handle_file(handle);
    if (!f || !data || count <= 0) return 0;
    return static_cast<int32_t>(std::fread(data, 1, static_cast<size_t>(count), f));
}

// Null data is accepted only with a count of 0, which asks for an empty file. A refused or failed
// write leaves no trace line.
bool write_file(const char* name, const void* data, int32_t count) {
    if (!dos_plain_name(name) || count < 0 || (count > 0 && !data)) return false;
    if (!file_layers_write(name, data, static_cast<size_t>(count))) return false;
    machine_trace("write " + std::string(name) + " " + std::to_string(count));
    return true;
}

}  // namespace

int dos_open_read(const char* name) {
    // Read once, before open_file, so that an answer taken from the journal is never noted back
    // into it.
    const bool replaying = journal_replaying();
    const int handle = open_file(name);
    if (!replaying) journal_note_open(name, handle);
    return handle;
}

int32_t dos_file_length(int handle) {
    if (journal_replaying()) return journal_take_file_length(handle);
    const int32_t length = file_length(handle);
    journal_note_file_length(handle, length);
    return length;
}

int32_t dos_read(int handle, void* data, int32_t count) {
    if (journal_replaying()) return journal_take_read(handle, count, data);
    const int32_t got = read_file(handle, data, count);
    // Noted after the read, since the journal is given the filled buffer along with the count
    // obtained.
    journal_note_read(handle, count, data, got);
    return got;
}

void dos_close(int handle) {
    FILE* f = handle_file(handle);
    if (!f) return;
    std::fclose(f);
    // The slot is emptied, not erased, because erasing would shift the index of every later
    // handle.
    machine().files[static_cast<size_t>(handle)].file = nullptr;
}

bool dos_write_file(const char* name, const void* data, int32_t count) {
    if (journal_replaying()) {
        // Written again, so a replay leaves the same files; the game hears
        // what it heard when recorded.
        const bool recorded = journal_take_write(name, data, count);
        write_file(name, data, count);
        return recorded;
    }
    const bool written = write_file(name, data, count);
    journal_note_write(name, data, count, written);
    return written;
}

// ---- memory ----

uint8_t* dos_memory(uint16_t segment, uint16_t offset) {
    // The mask works because the size is a power of two: FFFF:0010 gives 0xFFFF0 + 0x10 =
    // 0x100000, which wraps to 0. Only the starting address wraps, so a caller running on from the
    // pointer must stop at the end of memory itself.
    const uint32_t linear = ((static_cast<uint32_t>(segment) << 4) + offset) & (DOS_MEMORY_SIZE - 1);
    return machine().memory.data() + linear;
}

uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    if (journal_replaying()) {
        headless_sound_replay_peek();
        uint8_t waited = 0;
        const uint8_t value = journal_take_peek(segment, offset, &waited);
        // Moves the machine on by the wait recorded with this peek, so time passes in a replay
        // although no driver is polled.
        machine_advance(waited);
        return value;
    }
    const uint64_t before = machine().now_ms;
    const uint8_t value = headless_sound_peek(segment, offset);
    // Reading the sound status can move now_ms; the difference is kept as one byte for the replay
    // branch above.
    journal_note_peek(segment, offset, value, static_cast<uint8_t>(machine().now_ms - before));
    return value;
}

uint32_t dos_get_vector(uint8_t n) {
    if (journal_replaying()) return journal_take_get_vector(n);
    // Four bytes per vector from address 0, offset word before segment word, low byte first.
    // Vector 0x21 therefore starts at 0x84.
    const uint8_t* v = machine().memory.data() + n * 4u;
    const uint32_t offset = v[0] | (v[1] << 8);
    const uint32_t segment = v[2] | (v[3] << 8);
    const uint32_t vector = (segment << 16) | offset;
    journal_note_get_vector(n, vector);
    return vector;
}

// Must keep the byte order dos_get_vector reads: 1234:0010 is stored as 10 00 34 12.
void dos_set_vector(uint8_t n, uint16_t segment, uint16_t offset) {
    uint8_t* v = machine().memory.data() + n * 4u;
    v[0] = static_cast<uint8_t>(offset);
    v[1] = static_cast<uint8_t>(offset >> 8);
    v[2] = static_cast<uint8_t>(segment);
    v[3] = static_cast<uint8_t>(segment >> 8);
}

void headless_set_free_memory(uint32_t paragraphs) {
    HeadlessMachine& m = machine();
    // Starting the pool afresh forgets blocks already handed out, so this belongs before the first
    // dos_alloc. The cap keeps the pool inside the 1 MiB: with a base of 0x1000 at most 65536 -
    // 4096 = 61440 paragraphs.
    pool_init(m.pool, m.pool.base, std::min(paragraphs, MEMORY_PARAGRAPHS - m.pool.base));
}

bool dos_alloc(uint16_t paragraphs, uint16_t* segment) {
    if (journal_replaying()) return journal_take_alloc(paragraphs, segment);
    // pool_alloc refuses a null pointer, so it gets a local one; a caller passing null still takes
    // a block. On failure the caller's segment is untouched and the journal notes 0.
    uint16_t at = 0;
    const bool ok = pool_alloc(machine().pool, paragraphs, &at);
    if (ok && segment) *segment = at;
    journal_note_alloc(paragraphs, ok, at);
    return ok;
}

// Blocks granted from the journal were never entered in the pool.
void dos_free(uint16_t segment) { pool_release(machine().pool, segment); }
