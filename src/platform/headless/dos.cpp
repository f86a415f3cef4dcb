// DOS services of the headless machine: environment, files of the files
// directory, 1 MiB of memory with its vector table and a paragraph pool.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "platform/headless/machine.h"

namespace {

constexpr uint32_t MEMORY_PARAGRAPHS = DOS_MEMORY_SIZE / 16;

// A plain file name: no directory parts, nothing that climbs out.
bool plain_name(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    if (std::strstr(name, "..")) return false;
    return true;
}

std::string path_of(const char* name) {
    const std::string& dir = machine().dir;
    if (dir.empty()) return name;
    return dir + "/" + name;
}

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

void dos_reset() {
    HeadlessMachine& m = machine();
    m.env.clear();
    m.env_value.clear();
    m.dir = ".";
    close_all(m);
    m.memory.assign(DOS_MEMORY_SIZE, 0);
    m.pool_segment = HEADLESS_POOL_SEGMENT;
    m.pool_paragraphs = HEADLESS_DEFAULT_FREE_PARAGRAPHS;
    m.blocks.clear();
}

// ---- environment ----

const char* dos_getenv(const char* name) {
    if (!name) return nullptr;
    HeadlessMachine& m = machine();
    for (const auto& [key, value] : m.env) {
        if (key == name) {
            m.env_value = value;
            return m.env_value.c_str();
        }
    }
    return nullptr;
}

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

void headless_set_dir(const char* path) { machine().dir = path ? path : "."; }

int dos_open_read(const char* name) {
    HeadlessMachine& m = machine();
    const std::string shown = name ? name : "";
    FILE* f = nullptr;
    if (plain_name(name)) {
        const std::string path = path_of(name);
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) f = std::fopen(path.c_str(), "rb");
    }
    if (!f) {
        machine_trace("missing " + shown);
        return -1;
    }
    machine_trace("open " + shown);
    for (size_t i = 0; i < m.files.size(); ++i) {
        if (!m.files[i].file) {
            m.files[i].file = f;
            return static_cast<int>(i);
        }
    }
    m.files.push_back(OpenFile{f});
    return static_cast<int>(m.files.size() - 1);
}

int32_t dos_file_length(int handle) {
    FILE* f = handle_file(handle);
    if (!f) return 0;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return 0;
    if (st.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(st.st_size);
}

int32_t dos_read(int handle, void* data, int32_t count) {
    FILE* f = handle_file(handle);
    if (!f || !data || count <= 0) return 0;
    return static_cast<int32_t>(std::fread(data, 1, static_cast<size_t>(count), f));
}

void dos_close(int handle) {
    FILE* f = handle_file(handle);
    if (!f) return;
    std::fclose(f);
    machine().files[static_cast<size_t>(handle)].file = nullptr;
}

bool dos_write_file(const char* name, const void* data, int32_t count) {
    if (!plain_name(name) || count < 0 || (count > 0 && !data)) return false;
    const std::string target = path_of(name);
    std::string temp = path_of(".zeltox-write-XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = static_cast<size_t>(count);
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
        } else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // A fresh file from mkstemp is private; give it the usual permissions.
    if (ok && ::fchmod(fd, 0644) != 0) ok = false;
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    machine_trace("write " + std::string(name) + " " + std::to_string(count));
    return true;
}

// ---- memory ----

uint8_t* dos_memory(uint16_t segment, uint16_t offset) {
    const uint32_t linear = ((static_cast<uint32_t>(segment) << 4) + offset) & (DOS_MEMORY_SIZE - 1);
    return machine().memory.data() + linear;
}

uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    uint8_t status = 0;
    if (headless_sound_peek(segment, offset, &status)) return status;
    return *dos_memory(segment, offset);
}

uint32_t dos_get_vector(uint8_t n) {
    const uint8_t* v = machine().memory.data() + n * 4u;
    const uint32_t offset = v[0] | (v[1] << 8);
    const uint32_t segment = v[2] | (v[3] << 8);
    return (segment << 16) | offset;
}

void dos_set_vector(uint8_t n, uint16_t segment, uint16_t offset) {
    uint8_t* v = machine().memory.data() + n * 4u;
    v[0] = static_cast<uint8_t>(offset);
    v[1] = static_cast<uint8_t>(offset >> 8);
    v[2] = static_cast<uint8_t>(segment);
    v[3] = static_cast<uint8_t>(segment >> 8);
}

void headless_set_free_memory(uint32_t paragraphs) {
    HeadlessMachine& m = machine();
    m.pool_paragraphs = std::min(paragraphs, MEMORY_PARAGRAPHS - m.pool_segment);
    m.blocks.clear();
}

bool dos_alloc(uint16_t paragraphs, uint16_t* segment) {
    HeadlessMachine& m = machine();
    const uint32_t size = paragraphs == 0 ? 1 : paragraphs;
    const uint32_t pool_end = m.pool_segment + m.pool_paragraphs;
    uint32_t start = m.pool_segment;
    size_t insert_at = 0;
    for (; insert_at <= m.blocks.size(); ++insert_at) {
        const uint32_t gap_end = insert_at < m.blocks.size() ? m.blocks[insert_at].segment : pool_end;
        if (gap_end >= start && gap_end - start >= size) break;
        if (insert_at < m.blocks.size()) start = m.blocks[insert_at].segment + m.blocks[insert_at].paragraphs;
    }
    if (insert_at > m.blocks.size()) return false;
    m.blocks.insert(m.blocks.begin() + static_cast<std::ptrdiff_t>(insert_at),
                    MemoryBlock{static_cast<uint16_t>(start), size});
    if (segment) *segment = static_cast<uint16_t>(start);
    return true;
}

void dos_free(uint16_t segment) {
    HeadlessMachine& m = machine();
    for (size_t i = 0; i < m.blocks.size(); ++i) {
        if (m.blocks[i].segment == segment) {
            m.blocks.erase(m.blocks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}
