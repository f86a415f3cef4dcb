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
    // Tags that layout_of does not know get -2 in both fields, which journal_read_record turns
    // into an unknown entry.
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
    // The arguments are the handle and the count asked for, the answer the signed result and the
    // index of the file contents, 4 bytes each.
    case JOURNAL_READ: return {8, 8};
    case JOURNAL_WRITE: return {-1, 1};
    case JOURNAL_GET_VECTOR: return {1, 4};
    case JOURNAL_ALLOC: return {2, 3};
    // One vector byte and 12 register bytes go in; 12 register bytes and a flag byte come back.
    case JOURNAL_FM_INTERRUPT: return {13, 13};
    case JOURNAL_VOICE_CALL: return {14, 12};
    case JOURNAL_END: return {0, 4};
    default: return {-2, -2};
    }
}

// Returns false so that a check can report and leave in one statement; with a null error the text
// is dropped.
bool fail(std::string* error, size_t at, const std::string& what) {
    if (error) *error = "byte " + std::to_string(at) + ": " + what;
    return false;
}

// The calls and virtual time of the literal entries since the last run,
// the last JOURNAL_MAX_PERIOD of them, so a run can be costed.
struct Recent {
    uint64_t ms[JOURNAL_MAX_PERIOD];
    // Goes on past JOURNAL_MAX_PERIOD while only the slot wraps, so journal_parse can also use it
    // to see how far back a run may reach.
    size_t count = 0;  // since the last run

    void add(uint64_t v) { ms[count++ % JOURNAL_MAX_PERIOD] = v; }
    // The period must not pass count or JOURNAL_MAX_PERIOD, or the sum takes in slots never filled
    // or already overwritten. With count 5 and period 2 it adds the calls numbered 4 and 3,
    // counting from 0.
    uint64_t last(size_t period) const {
        uint64_t sum = 0;
        for (size_t i = 1; i <= period; ++i) sum += ms[(count - i) % JOURNAL_MAX_PERIOD];
        return sum;
    }
};

// a + b * c, false when it passes limit.
bool add_within(uint64_t* a, uint64_t b, uint64_t c, uint64_t limit) {
    // Dividing the room left avoids a product that could overflow, and needs *a to be within limit
    // already. With *a = 90, b = 4 and limit = 100 the quotient is 2, so c = 2 gives 98 and c = 3
    // is refused with *a unchanged.
    if (b != 0 && c > (limit - *a) / b) return false;
    *a += b * c;
    return true;
}

bool unpack(const JournalRecord& rec, std::vector<uint8_t>* contents, std::string* error) {
    // journal_read_record has capped the size and journal_parse the running total, so a forged
    // length cannot ask for unbounded memory here.
    contents->resize(rec.size);
    if (rec.method == JOURNAL_BLOB_STORED) {
        if (rec.packed.size() != rec.size) return fail(error, rec.at, "stored file contents of the wrong size");
        std::memcpy(contents->data(), rec.packed.data(), rec.size);
        return true;
    }
#ifdef ZELTOX_JOURNAL_STORED
    return fail(error, rec.at, "deflated file contents, which this build (without zlib) cannot unpack");
#else
    // Goes in as the room available and comes out as the bytes written, so the last comparison
    // below catches a stream that unpacks to less than the size announced.
    uLongf size_out = static_cast<uLongf>(rec.size);
    if (rec.method != JOURNAL_BLOB_DEFLATED ||
        uncompress(contents->data(), &size_out, rec.packed.data(), static_cast<uLong>(rec.packed.size())) != Z_OK ||
        size_out != rec.size)
        return fail(error, rec.at, "file contents that do not unpack");
    return true;
#endif
}

}  // namespace

// journal_parse refuses an end entry with any other status, so a replay that reaches the recorded
// end exits with one of these three.
bool journal_end_status_valid(int64_t status) { return status == 0 || status == 3 || status == 4; }

// The virtual milliseconds a call adds to the session. A delay carries them in its arguments, a
// key read or a peek in its answer, since there the wait was only known afterwards.
uint64_t journal_call_ms(uint8_t call, const uint8_t* args, size_t args_size, const uint8_t* answer,
                         size_t answer_size) {
    const std::span<const uint8_t> a(args, args_size), r(answer, answer_size);
    switch (call) {
    case JOURNAL_DELAY: return journal_get_u32(a, 0);
    case JOURNAL_MOUSE_READ:
    case JOURNAL_KEY_WAITING: return 1;
    // Byte 0 of the answer is the key code; the wait follows in bytes 1 to 4.
    case JOURNAL_KEY_READ: return journal_get_u32(r, 1);
    case JOURNAL_PEEK: return r.size() > 1 ? r[1] : 0;
    default: return 0;
    }
}

// Reads one record and moves the cursor past it. The spans in the result point into the reader's
// buffer, which must outlive them. journal_parse and the replay both step through the file with
// it, so they agree on where each entry starts.
bool journal_read_record(JournalReader& r, JournalRecord* out, std::string* why) {
    *out = JournalRecord{};
    out->at = r.pos;
    out->tag = r.u8();
    if (out->tag == JOURNAL_TAG_BLOB) {
        out->size = r.varint();
        out->method = r.u8();
        const uint64_t packed = r.varint();
        if (!r.ok() || out->size == 0 || out->size > JOURNAL_MAX_BLOB) {
            *why = "file contents of an impossible size";
            return false;
        }
        // Must come before the span is made and the cursor moved, as the length is whatever the
        // file claims.
        if (!r.has(packed)) {
            *why = "file contents cut off";
            return false;
        }
        out->packed = {r.data + r.pos, static_cast<size_t>(packed)};
        r.pos += packed;
        return true;
    }
    // Only the encoding is checked here. Whether the run makes sense depends on the entries before
    // it, which journal_parse tracks.
    if (out->tag == JOURNAL_TAG_RUN) {
        out->period = r.varint();
        out->count = r.varint();
        if (!r.ok()) *why = "a run cut off";
        return r.ok();
    }
    const Layout l = layout_of(out->tag);
    if (l.args == -2) {
        *why = "unknown entry kind " + std::to_string(out->tag);
        return false;
    }
    const uint64_t na = r.varint();
    // Fixed sizes must match exactly: a delay with 3 or 5 argument bytes is refused. The take
    // functions rely on the same check of the answer below when they index it without looking at
    // its length.
    if (!r.ok() || na > JOURNAL_MAX_FIELD || (l.args >= 0 && na != static_cast<uint64_t>(l.args))) {
        *why = "arguments of the wrong size";
        return false;
    }
    if (!r.has(na)) {
        *why = "an entry cut off";
        return false;
    }
    out->args = {r.data + r.pos, static_cast<size_t>(na)};
    r.pos += na;
    const uint64_t nr = r.varint();
    if (!r.ok() || nr > JOURNAL_MAX_FIELD || (l.answer >= 0 && nr != static_cast<uint64_t>(l.answer))) {
        *why = "an answer of the wrong size";
        return false;
    }
    if (!r.has(nr)) {
        *why = "an entry cut off";
        return false;
    }
    out->answer = {r.data + r.pos, static_cast<size_t>(nr)};
    r.pos += nr;
    return true;
}

// With entries false the list stays empty, but every check is still made and the totals and file
// contents are still filled in. On failure out may be partly filled.
bool journal_parse(const uint8_t* data, size_t size, Journal* out, std::string* error, bool entries) {
    *out = Journal{};
    JournalReader r{data, size};
    if (size < sizeof JOURNAL_MAGIC || std::memcmp(data, JOURNAL_MAGIC, sizeof JOURNAL_MAGIC) != 0)
        return fail(error, 0, "not a Zeltox journal (no ZELTOXJ header)");
    if (size > JOURNAL_MAX_BYTES)
        return fail(error, JOURNAL_MAX_BYTES, "larger than the " + std::to_string(JOURNAL_MAX_BYTES >> 20) +
                                                  " MiB a recording writes");
    r.pos = sizeof JOURNAL_MAGIC;
    out->format_version = r.u16();
    r.u16();                                                                   // flags, none yet
    // Nothing after the version is read, as another format may lay it out differently. Returning
    // true lets the caller tell a foreign journal from a damaged one.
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
    out->entries_at = r.pos;

    Recent recent;
    uint64_t blob_bytes = 0;
    while (!r.at_end()) {
        const size_t at = r.pos;
        // The end entry must be the very last record; even file contents after it are refused.
        if (out->ended) return fail(error, at, "bytes after the end of the session");
        JournalRecord rec;
        std::string why;
        if (!journal_read_record(r, &rec, &why)) return fail(error, at, why.empty() ? "an entry cut off" : why);
        if (rec.tag == JOURNAL_TAG_BLOB) {
            blob_bytes += rec.size;
            // Tested before unpacking, so the limit on all contents together holds before the
            // memory is taken.
            if (blob_bytes > JOURNAL_MAX_BLOBS_TOTAL) return fail(error, at, "file contents of an impossible size");
            std::vector<uint8_t> contents;
            if (!unpack(rec, &contents, error)) return false;
            // The position in this list, from 0 in file order, is the index by which later reads
            // name their contents.
            out->blobs.push_back(std::move(contents));
            continue;
        }
        JournalEntry e{};
        e.call = rec.tag;
        e.offset = at;
        if (rec.tag == JOURNAL_TAG_RUN) {
            // A run may only repeat literal calls made since the previous run. After calls A, B,
            // C, a run of period 2 and count 3 stands for B C B C B C and brings the call count
            // from 3 to 9.
            if (rec.period == 0 || rec.period > JOURNAL_MAX_PERIOD || rec.period > recent.count || rec.count == 0 ||
                rec.count > (1ull << 40))
                return fail(error, at, "a run that repeats no entries before it");
            if (!add_within(&out->call_count, rec.period, rec.count, JOURNAL_MAX_CALLS))
                return fail(error, at, "a run longer than a recording can be (" + std::to_string(JOURNAL_MAX_CALLS) +
                                           " calls)");
            // The time of one cycle times the cycles: if B took 10 ms and C 1 ms, three cycles add
            // 33 ms. The period check above keeps last() within its bounds.
            if (!add_within(&out->replay_ms, recent.last(rec.period), rec.count, JOURNAL_MAX_MS))
                return fail(error, at, "a run that lasts longer than a recording can (" +
                                           std::to_string(JOURNAL_MAX_MS / 86400000) + " days)");
            e.repeat_period = static_cast<uint32_t>(rec.period);
            e.repeat_count = rec.count;
            recent.count = 0;
            if (entries) out->entries.push_back(std::move(e));
            continue;
        }
        const std::span<const uint8_t> args = rec.args, answer = rec.answer;
        // layout_of lets the lengths of these two calls vary, so their minimum is checked here;
        // journal_take_getenv reads the flag byte unconditionally.
        if (rec.tag == JOURNAL_WRITE && args.size() < 12) return fail(error, at, "a write without its size and digest");
        if (rec.tag == JOURNAL_GETENV && answer.empty()) return fail(error, at, "an environment answer without its flag");
        if (rec.tag == JOURNAL_READ) {
            const int32_t got = static_cast<int32_t>(journal_get_u32(answer, 0));
            const uint32_t blob = journal_get_u32(answer, 4);
            const bool none = got <= 0 && blob == JOURNAL_NO_BLOB;
            // Contents must come earlier in the file than the read that names them: a read of 512
            // bytes with index 3 needs four contents before it, the fourth 512 bytes long. A
            // negative result with an index fails too, as its cast to size_t matches no size.
            if (!none && (blob >= out->blobs.size() || out->blobs[blob].size() != static_cast<size_t>(got)))
                return fail(error, at, "a read whose contents are not in the journal");
        }
        if (rec.tag == JOURNAL_END) {
            const int32_t status = static_cast<int32_t>(journal_get_u32(answer, 0));
            if (!journal_end_status_valid(status))
                return fail(error, at, "an end with status " + std::to_string(status) + ", which the game never ends with");
            // A journal without this entry still parses; the flag tells the caller that the
            // recording was cut off.
            out->ended = true;
        }
        const uint64_t ms = journal_call_ms(rec.tag, args.data(), args.size(), answer.data(), answer.size());
        if (!add_within(&out->call_count, 1, 1, JOURNAL_MAX_CALLS))
            return fail(error, at, "more calls than a recording can hold (" + std::to_string(JOURNAL_MAX_CALLS) + ")");
        if (!add_within(&out->replay_ms, ms, 1, JOURNAL_MAX_MS))
            return fail(error, at, "more time than a recording can hold (" + std::to_string(JOURNAL_MAX_MS / 86400000) +
                                       " days)");
        recent.add(ms);
        if (entries) {
            e.args.assign(args.begin(), args.end());
            e.answer.assign(answer.begin(), answer.end());
            out->entries.push_back(std::move(e));
        }
    }
    return true;
}
