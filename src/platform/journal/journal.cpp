// Recording the journal: the header, the writer with its run-length
// folding of repeated answers, and the note function of every call.
#include "platform/journal/journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <unordered_map>

#ifndef ZELTOX_JOURNAL_STORED
#include <zlib.h>
#endif

#include "platform/common/atomic_write.h"
#include "platform/common/file_layers.h"
#include "platform/common/plain_name.h"
#include "platform/common/read_file.h"
#include "platform/journal/journal_format.h"

using namespace journal_codec;

namespace {

struct Recorder {
    OutputStream out;
    std::string path;
    uint64_t calls = 0;
    // Folding: the literal entries written since the last run, and the
    // run in progress over the last `period` of them.
    std::deque<Bytes> history;
    uint32_t period = 0;
    uint32_t run_pos = 0;
    uint64_t run_count = 0;
    // File contents written so far, by digest.
    std::unordered_map<uint64_t, std::vector<uint32_t>> blob_ids;
    std::vector<Bytes> blobs;
    // What the journal holds so far, against the limits a replay enforces.
    uint64_t bytes = 0;
    uint64_t ms = 0;
    bool failed = false;
};

Recorder* recorder = nullptr;

// Room kept below JOURNAL_MAX_BYTES for what ends a journal: the run in
// progress, the part of a cycle begun, the end entry.
constexpr uint64_t CLOSING_ROOM = 64u << 10;

void write_bytes(const Bytes& b) {
    // Flushed at once: a session that ends by a signal or a crash keeps all
    // but its last run, which is what a bug report needs.
    if (!recorder->failed && !b.empty() &&
        (std::fwrite(b.data(), 1, b.size(), recorder->out.file) != b.size() || std::fflush(recorder->out.file) != 0)) {
        recorder->failed = true;
        std::fprintf(stderr, "zeltox: cannot write the journal %s; the recording stops here\n", recorder->path.c_str());
    }
    recorder->bytes += b.size();
}

void write_literal(const Bytes& e) {
    write_bytes(e);
    recorder->history.push_back(e);
    if (recorder->history.size() > 2 * JOURNAL_MAX_PERIOD) recorder->history.pop_front();
}

// Ends the run in progress: its repeats as one entry, then the part of a
// cycle begun but not finished, literally.
void flush_run() {
    Recorder& r = *recorder;
    if (r.period == 0) return;
    const std::vector<Bytes> cycle(r.history.end() - r.period, r.history.end());
    if (r.run_count > 0) {
        JournalBytes b;
        b.u8(JOURNAL_TAG_RUN);
        b.varint(r.period);
        b.varint(r.run_count);
        write_bytes(b.bytes);
        r.history.clear();
    }
    const uint32_t partial = r.run_pos;
    r.period = 0;
    r.run_pos = 0;
    r.run_count = 0;
    for (uint32_t i = 0; i < partial; ++i) write_literal(cycle[i]);
}

// The journal is full: what is folded so far is written, and nothing more,
// so it ends as a recording cut off does.
void stop_full(const char* what) {
    flush_run();
    output_stream_close(&recorder->out);
    recorder->failed = true;
    std::fprintf(stderr, "zeltox: the journal %s holds %s, all a journal may; the recording stops here\n",
                 recorder->path.c_str(), what);
}

// Whether one more call of ms (and the end after it) still fits.
bool room_for(uint64_t ms, uint64_t bytes) {
    const Recorder& r = *recorder;
    if (r.calls + 2 > JOURNAL_MAX_CALLS) {
        stop_full((std::to_string(JOURNAL_MAX_CALLS) + " calls").c_str());
        return false;
    }
    if (ms > JOURNAL_MAX_MS - r.ms) {
        stop_full((std::to_string(JOURNAL_MAX_MS / 86400000) + " days").c_str());
        return false;
    }
    if (r.bytes + bytes + CLOSING_ROOM > JOURNAL_MAX_BYTES) {
        stop_full((std::to_string(JOURNAL_MAX_BYTES >> 20) + " MiB").c_str());
        return false;
    }
    return true;
}

void note(uint8_t call, const Bytes& args, const Bytes& answer) {
    if (!recorder || recorder->failed) return;
    Recorder& r = *recorder;
    const Bytes e = encode(call, args, answer);
    const uint64_t ms = journal_call_ms(call, args.data(), args.size(), answer.data(), answer.size());
    if (!room_for(ms, e.size())) return;
    ++r.calls;
    r.ms += ms;
    if (r.period > 0) {
        if (e == r.history[r.history.size() - r.period + r.run_pos]) {
            if (++r.run_pos == r.period) {
                r.run_pos = 0;
                ++r.run_count;
            }
            return;
        }
        flush_run();
    }
    write_literal(e);
    // The same cycle twice in a row starts a run.
    const size_t n = r.history.size();
    for (uint32_t p = 1; p <= JOURNAL_MAX_PERIOD && 2 * p <= n; ++p) {
        if (std::equal(r.history.end() - p, r.history.end(), r.history.end() - 2 * p)) {
            r.period = p;
            break;
        }
    }
}

// The number of the file contents in the journal, written now when new.
uint32_t blob_id(const void* data, int32_t got) {
    Recorder& r = *recorder;
    const uint64_t digest = journal_digest(data, static_cast<size_t>(got));
    for (uint32_t id : r.blob_ids[digest])
        if (r.blobs[id].size() == static_cast<size_t>(got) &&
            std::memcmp(r.blobs[id].data(), data, r.blobs[id].size()) == 0)
            return id;
    const uint32_t id = static_cast<uint32_t>(r.blobs.size());
    JournalBytes b;
    b.u8(JOURNAL_TAG_BLOB);
    b.varint(static_cast<uint64_t>(got));
#ifdef ZELTOX_JOURNAL_STORED
    b.u8(JOURNAL_BLOB_STORED);
    b.varint(static_cast<uint64_t>(got));
    b.raw(data, static_cast<size_t>(got));
#else
    // Pictures and the like shrink well; the journal keeps them deflated.
    uLongf packed_size = compressBound(static_cast<uLong>(got));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, static_cast<const Bytef*>(data), static_cast<uLong>(got), 9) != Z_OK) {
        recorder->failed = true;
        std::fprintf(stderr, "zeltox: cannot pack file contents for the journal; the recording stops here\n");
        return id;
    }
    b.u8(JOURNAL_BLOB_DEFLATED);
    b.varint(packed_size);
    b.raw(packed.data(), packed_size);
#endif
    // One write, so a journal that fills up never holds half of it.
    if (!room_for(0, b.bytes.size())) return id;
    r.blobs.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + got);
    r.blob_ids[digest].push_back(id);
    write_bytes(b.bytes);
    return id;
}

// Every regular file of both layers with a name the game could open, the
// user layer's winning, by name.
std::map<std::string, std::filesystem::path> data_files() {
    std::map<std::string, std::filesystem::path> files;
    for (const std::string& dir : {file_layers_data_dir(), file_layers_user_dir()}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || !dos_plain_name(name.c_str()) || name.size() > 255) continue;
            if (files.size() >= JOURNAL_MAX_DATA_FILES) break;
            files[name] = entry.path();
        }
    }
    return files;
}

}  // namespace

bool journal_record_start(const std::string& path, const char* backend, std::string* error) {
    // Never through a planted symlink; in place under its name once the
    // header is, so that a crash still leaves the journal asked for.
    OutputStream out;
    if (!output_stream_open(&out, path, nullptr)) {
        *error = "cannot write the journal " + path;
        return false;
    }
    recorder = new Recorder();
    recorder->out = out;
    recorder->path = path;
    JournalBytes h;
    h.raw(JOURNAL_MAGIC, sizeof JOURNAL_MAGIC);
    h.u16(JOURNAL_FORMAT_VERSION);
    h.u16(0);
    h.str8(journal_game_version());
    h.str8(backend);
    const auto files = data_files();
    h.u16(static_cast<uint16_t>(files.size()));
    for (const auto& [name, host] : files) {
        // One the replay could not hold, or cannot read, counts as empty.
        Bytes contents;
        if (!read_regular_file(host.string(), JOURNAL_MAX_BLOB, &contents, nullptr)) contents.clear();
        h.str8(name);
        h.u32(static_cast<uint32_t>(contents.size()));
        h.u64(journal_digest(contents.data(), contents.size()));
    }
    write_bytes(h.bytes);
    if (!recorder->failed && !output_stream_publish(&recorder->out)) recorder->failed = true;
    if (recorder->failed) {
        output_stream_discard(&recorder->out);
        *error = "cannot write the journal " + path;
        return false;
    }
    return true;
}

bool journal_recording() { return recorder != nullptr && !recorder->failed; }

int journal_end(int status) {
    if (recorder && !recorder->failed) {
        flush_run();
        write_bytes(encode(JOURNAL_END, {}, le32(static_cast<uint32_t>(status))));
        output_stream_close(&recorder->out);
        recorder->failed = true;  // nothing more is written
    }
    return status;
}

// The notes made many times a second return before building their bytes.
void journal_note_delay(uint32_t ms) {
    if (!journal_recording()) return;
    note(JOURNAL_DELAY, le32(ms), {});
}

void journal_note_time_of_day(int minute, int second) {
    if (!journal_recording()) return;
    note(JOURNAL_TIME_OF_DAY, {}, u8s({static_cast<uint8_t>(minute), static_cast<uint8_t>(second)}));
}

void journal_note_calendar(int64_t seconds) { note(JOURNAL_CALENDAR, {}, le64(static_cast<uint64_t>(seconds))); }

void journal_note_mouse_read(uint16_t buttons, uint16_t cx, uint16_t dx) {
    if (!journal_recording()) return;
    note(JOURNAL_MOUSE_READ, {}, cat(cat(le16(buttons), le16(cx)), le16(dx)));
}

void journal_note_key_waiting(bool waiting) {
    if (!journal_recording()) return;
    note(JOURNAL_KEY_WAITING, {}, u8s({waiting ? uint8_t{1} : uint8_t{0}}));
}

void journal_note_key_read(int code, uint32_t waited_ms) {
    note(JOURNAL_KEY_READ, {}, cat(u8s({static_cast<uint8_t>(code)}), le32(waited_ms)));
}

void journal_note_peek(uint16_t segment, uint16_t offset, uint8_t value, uint8_t waited_ms) {
    if (!journal_recording()) return;
    note(JOURNAL_PEEK, cat(le16(segment), le16(offset)), u8s({value, waited_ms}));
}

void journal_note_getenv(const char* name, const char* value) {
    Bytes answer = u8s({value ? uint8_t{1} : uint8_t{0}});
    if (value) {
        const size_t n = std::min<size_t>(std::strlen(value), JOURNAL_MAX_FIELD - 1);
        answer.insert(answer.end(), value, value + n);
    }
    note(JOURNAL_GETENV, args_of_name(name), answer);
}

void journal_note_open(const char* name, int handle) {
    note(JOURNAL_OPEN, args_of_name(name), le32(static_cast<uint32_t>(handle)));
}

void journal_note_file_length(int handle, int32_t length) {
    note(JOURNAL_FILE_LENGTH, le32(static_cast<uint32_t>(handle)), le32(static_cast<uint32_t>(length)));
}

void journal_note_read(int handle, int32_t count, const void* data, int32_t got) {
    if (!journal_recording()) return;
    const uint32_t blob = got > 0 ? blob_id(data, got) : JOURNAL_NO_BLOB;
    note(JOURNAL_READ, cat(le32(static_cast<uint32_t>(handle)), le32(static_cast<uint32_t>(count))),
         cat(le32(static_cast<uint32_t>(got)), le32(blob)));
}

void journal_note_write(const char* name, const void* data, int32_t count, bool written) {
    note(JOURNAL_WRITE, write_args(name, data, count), u8s({written ? uint8_t{1} : uint8_t{0}}));
}

void journal_note_get_vector(uint8_t n, uint32_t vector) { note(JOURNAL_GET_VECTOR, u8s({n}), le32(vector)); }

void journal_note_alloc(uint16_t paragraphs, bool ok, uint16_t segment) {
    note(JOURNAL_ALLOC, le16(paragraphs), cat(u8s({ok ? uint8_t{1} : uint8_t{0}}), le16(segment)));
}

void journal_note_fm_interrupt(uint8_t vector, const DriverRegs& in, const DriverRegs& out, bool answered) {
    if (!journal_recording()) return;
    note(JOURNAL_FM_INTERRUPT, cat(u8s({vector}), regs_bytes(in)),
         cat(regs_bytes(out), u8s({answered ? uint8_t{1} : uint8_t{0}})));
}

void journal_note_voice_call(uint16_t segment, const DriverRegs& in, const DriverRegs& out) {
    if (!journal_recording()) return;
    note(JOURNAL_VOICE_CALL, cat(le16(segment), regs_bytes(in)), regs_bytes(out));
}
