// The journal's byte layout, shared by its writer and its parser: the
// header's magic, the tags of the entries that are no call, and
// little-endian packing.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/journal/journal.h"
#include "platform/sound_drivers.h"

constexpr uint8_t JOURNAL_MAGIC[8] = {'Z', 'E', 'L', 'T', 'O', 'X', 'J', 0x1A};
constexpr uint8_t JOURNAL_TAG_RUN = 0xF0;   // the entries before, repeated
constexpr uint8_t JOURNAL_TAG_BLOB = 0xF1;  // file contents, referred to by number
constexpr uint32_t JOURNAL_NO_BLOB = 0xFFFFFFFFu;
constexpr uint8_t JOURNAL_BLOB_STORED = 0;    // file contents as read
constexpr uint8_t JOURNAL_BLOB_DEFLATED = 1;  // zlib
constexpr uint32_t JOURNAL_MAX_PERIOD = 8;
constexpr size_t JOURNAL_MAX_FIELD = 1024;                // args or answer of one call
constexpr size_t JOURNAL_MAX_BLOB = 64u << 20;            // one file's contents
constexpr uint64_t JOURNAL_MAX_BLOBS_TOTAL = 256u << 20;  // all of them, unpacked
constexpr size_t JOURNAL_MAX_DATA_FILES = 4096;

struct JournalBytes {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void varint(uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    // A string of at most 255 bytes, after its length.
    void str8(const std::string& s) {
        const size_t n = s.size() < 255 ? s.size() : 255;
        u8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// Reads fields in order; after the first read past the end every read
// gives 0 and ok() is false.
struct JournalReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool failed = false;

    bool ok() const { return !failed; }
    bool at_end() const { return pos >= size; }
    bool has(size_t n) {
        if (failed || size - pos < n) {
            failed = true;
            return false;
        }
        return true;
    }
    uint8_t u8() { return has(1) ? data[pos++] : 0; }
    uint16_t u16() {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    uint64_t u64() {
        const uint64_t lo = u32();
        return lo | (static_cast<uint64_t>(u32()) << 32);
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = u8();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return v;
        }
        failed = true;  // more than ten bytes: not a number this format writes
        return 0;
    }
    std::string str8() {
        const size_t n = u8();
        if (!has(n)) return {};
        std::string s(reinterpret_cast<const char*>(data + pos), n);
        pos += n;
        return s;
    }
    std::vector<uint8_t> bytes(size_t n) {
        if (!has(n)) return {};
        std::vector<uint8_t> v(data + pos, data + pos + n);
        pos += n;
        return v;
    }
};

inline uint16_t journal_get_u16(std::span<const uint8_t> b, size_t at) {
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : 0;
}
inline uint32_t journal_get_u32(std::span<const uint8_t> b, size_t at) {
    return at + 4 <= b.size() ? journal_get_u16(b, at) | (static_cast<uint32_t>(journal_get_u16(b, at + 2)) << 16) : 0;
}
inline uint64_t journal_get_u64(std::span<const uint8_t> b, size_t at) {
    return at + 8 <= b.size() ? journal_get_u32(b, at) | (static_cast<uint64_t>(journal_get_u32(b, at + 4)) << 32) : 0;
}

// One stored record read in place: a call with its fields, a run, or file
// contents (their bytes left where they are).
struct JournalRecord {
    uint8_t tag;
    size_t at;  // its first byte
    std::span<const uint8_t> args, answer;  // a call
    uint64_t period, count;                 // a run
    uint64_t size;                          // file contents: unpacked size
    uint8_t method;
    std::span<const uint8_t> packed;
};

// Reads the record at r.pos and moves past it. False (r.ok() false, or
// *why set) when it does not fit the bytes or its layout; says nothing of
// what the record means.
bool journal_read_record(JournalReader& r, JournalRecord* out, std::string* why);

// Packing of the calls' arguments and answers, shared by the recorder and
// the replayer.
namespace journal_codec {

using Bytes = std::vector<uint8_t>;

// An entry as written: its tag, then args and answer with their lengths.
inline Bytes encode(uint8_t call, const Bytes& args, const Bytes& answer) {
    JournalBytes b;
    b.u8(call);
    b.varint(args.size());
    b.raw(args.data(), args.size());
    b.varint(answer.size());
    b.raw(answer.data(), answer.size());
    return b.bytes;
}

inline Bytes args_of_name(const char* name) {
    const std::string s = name ? name : "";
    return Bytes(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(s.size(), 255)));
}

inline Bytes regs_bytes(const DriverRegs& r) {
    JournalBytes b;
    for (uint16_t v : {r.ax, r.bx, r.cx, r.dx, r.di, r.es}) b.u16(v);
    return b.bytes;
}

inline DriverRegs regs_from(std::span<const uint8_t> b) {
    return {journal_get_u16(b, 0), journal_get_u16(b, 2), journal_get_u16(b, 4),
            journal_get_u16(b, 6), journal_get_u16(b, 8), journal_get_u16(b, 10)};
}

inline Bytes u8s(std::initializer_list<uint8_t> v) { return Bytes(v); }

inline Bytes le16(uint16_t v) {
    JournalBytes b;
    b.u16(v);
    return b.bytes;
}
inline Bytes le32(uint32_t v) {
    JournalBytes b;
    b.u32(v);
    return b.bytes;
}
inline Bytes le64(uint64_t v) {
    JournalBytes b;
    b.u64(v);
    return b.bytes;
}
inline Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes write_args(const char* name, const void* data, int32_t count) {
    const uint64_t digest =
        data && count > 0 ? journal_digest(data, static_cast<size_t>(count)) : journal_digest(nullptr, 0);
    return cat(cat(le32(static_cast<uint32_t>(count)), le64(digest)), args_of_name(name));
}

}  // namespace journal_codec
