// Reading a journal file: the header, the entries and the file contents,
// every length checked against the bytes there and the layout of its call.
#ifndef ZELTOX_JOURNAL_STORED
#include <zlib.h>
#endif

#include <cstring>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"

namespace {

// Sizes of each call's arguments and answer; -1 where they vary.
struct Layout {
    int args;
    int answer;
};

Layout layout_of(uint8_t call) {
    switch (call) {
    case JOURNAL_DELAY: return {4, 0};
    case JOURNAL_TIME_OF_DAY: return {0, 2};
    case JOURNAL_CALENDAR: return {0, 8};
    case JOURNAL_MOUSE_READ: return {0, 6};
    case JOURNAL_KEY_WAITING: return {0, 1};
    case JOURNAL_KEY_READ: return {0, 5};
    case JOURNAL_PEEK: return {4, 2};
    case JOURNAL_GETENV: return {-1, -1};
    case JOURNAL_OPEN: return {-1, 4};
    case JOURNAL_FILE_LENGTH: return {4, 4};
    case JOURNAL_READ: return {8, 8};
    case JOURNAL_WRITE: return {-1, 1};
    case JOURNAL_GET_VECTOR: return {1, 4};
    case JOURNAL_ALLOC: return {2, 3};
    case JOURNAL_FM_INTERRUPT: return {13, 13};
    case JOURNAL_VOICE_CALL: return {14, 12};
    case JOURNAL_END: return {0, 4};
    default: return {-2, -2};
    }
}

bool fail(std::string* error, size_t at, const std::string& what) {
    if (error) *error = "byte " + std::to_string(at) + ": " + what;
    return false;
}

}  // namespace

bool journal_parse(const uint8_t* data, size_t size, Journal* out, std::string* error) {
    *out = Journal{};
    JournalReader r{data, size};
    if (size < sizeof JOURNAL_MAGIC || std::memcmp(data, JOURNAL_MAGIC, sizeof JOURNAL_MAGIC) != 0)
        return fail(error, 0, "not a Zeltox journal (no ZELTOXJ header)");
    r.pos = sizeof JOURNAL_MAGIC;
    out->format_version = r.u16();
    r.u16();                                                                   // flags, none yet
    if (r.ok() && out->format_version != JOURNAL_FORMAT_VERSION) return true;  // the caller refuses it
    out->game_version = r.str8();
    out->backend = r.str8();
    const size_t files = r.u16();
    if (files > JOURNAL_MAX_DATA_FILES) return fail(error, r.pos, "too many data files in the header");
    for (size_t i = 0; i < files && r.ok(); ++i) {
        JournalDataFile f;
        f.name = r.str8();
        f.size = r.u32();
        f.digest = r.u64();
        out->data_files.push_back(f);
    }
    if (!r.ok()) return fail(error, size, "the header is cut off");

    size_t literal_since_run = 0;  // literal entries since the last run
    uint64_t blob_bytes = 0;
    while (!r.at_end()) {
        const size_t at = r.pos;
        if (out->ended) return fail(error, at, "bytes after the end of the session");
        const uint8_t tag = r.u8();
        if (tag == JOURNAL_TAG_BLOB) {
            const uint64_t n = r.varint();
            const uint8_t method = r.u8();
            const uint64_t packed = r.varint();
            blob_bytes += n;
            if (!r.ok() || n == 0 || n > JOURNAL_MAX_BLOB || blob_bytes > JOURNAL_MAX_BLOBS_TOTAL)
                return fail(error, at, "file contents of an impossible size");
            if (!r.has(packed)) return fail(error, at, "file contents cut off");
            std::vector<uint8_t> contents(n);
            if (method == JOURNAL_BLOB_STORED) {
                if (packed != n) return fail(error, at, "stored file contents of the wrong size");
                std::memcpy(contents.data(), data + r.pos, n);
            } else {
#ifdef ZELTOX_JOURNAL_STORED
                return fail(error, at, "deflated file contents, which this build (without zlib) cannot unpack");
#else
                uLongf size_out = static_cast<uLongf>(n);
                if (method != JOURNAL_BLOB_DEFLATED ||
                    uncompress(contents.data(), &size_out, data + r.pos, static_cast<uLong>(packed)) != Z_OK ||
                    size_out != n)
                    return fail(error, at, "file contents that do not unpack");
#endif
            }
            r.pos += packed;
            out->blobs.push_back(std::move(contents));
            continue;
        }
        JournalEntry e{};
        e.call = tag;
        e.offset = at;
        if (tag == JOURNAL_TAG_RUN) {
            e.repeat_period = static_cast<uint32_t>(r.varint());
            e.repeat_count = r.varint();
            if (!r.ok()) return fail(error, at, "a run cut off");
            if (e.repeat_period == 0 || e.repeat_period > JOURNAL_MAX_PERIOD || e.repeat_period > literal_since_run ||
                e.repeat_count == 0 || e.repeat_count > (1ull << 40))
                return fail(error, at, "a run that repeats no entries before it");
            out->call_count += e.repeat_period * e.repeat_count;
            literal_since_run = 0;
            out->entries.push_back(std::move(e));
            continue;
        }
        const Layout l = layout_of(tag);
        if (l.args == -2) return fail(error, at, "unknown entry kind " + std::to_string(tag));
        const uint64_t na = r.varint();
        if (!r.ok() || na > JOURNAL_MAX_FIELD || (l.args >= 0 && na != static_cast<uint64_t>(l.args)))
            return fail(error, at, "arguments of the wrong size");
        e.args = r.bytes(na);
        const uint64_t nr = r.varint();
        if (!r.ok() || nr > JOURNAL_MAX_FIELD || (l.answer >= 0 && nr != static_cast<uint64_t>(l.answer)))
            return fail(error, at, "an answer of the wrong size");
        e.answer = r.bytes(nr);
        if (!r.ok()) return fail(error, at, "an entry cut off");
        if (tag == JOURNAL_WRITE && e.args.size() < 12) return fail(error, at, "a write without its size and digest");
        if (tag == JOURNAL_GETENV && e.answer.empty()) return fail(error, at, "an environment answer without its flag");
        if (tag == JOURNAL_READ) {
            const int32_t got = static_cast<int32_t>(journal_get_u32(e.answer, 0));
            const uint32_t blob = journal_get_u32(e.answer, 4);
            const bool none = got <= 0 && blob == JOURNAL_NO_BLOB;
            if (!none && (blob >= out->blobs.size() || out->blobs[blob].size() != static_cast<size_t>(got)))
                return fail(error, at, "a read whose contents are not in the journal");
        }
        if (tag == JOURNAL_END) out->ended = true;
        ++out->call_count;
        ++literal_since_run;
        out->entries.push_back(std::move(e));
    }
    return true;
}
