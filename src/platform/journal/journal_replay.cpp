// Replaying the journal: the cursor over its entries and runs, the checks
// of every call the game makes against the one recorded, and the take
// function of every call.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"
#include "platform/program.h"

using namespace journal_codec;

namespace {

struct Replayer {
    Journal journal;
    size_t stored = 0;  // next stored entry
    // The run being replayed: entries [run_start, run_start + period).
    bool in_run = false;
    size_t run_start = 0;
    uint32_t run_pos = 0;
    uint64_t run_left = 0;
    uint64_t calls = 0;
    bool stopped = false;
    std::string env_value;
};

Replayer* replayer = nullptr;

// The next call of the journal, or nullptr at its end.
const JournalEntry* next_entry() {
    Replayer& p = *replayer;
    for (;;) {
        if (p.in_run) {
            const JournalEntry& e = p.journal.entries[p.run_start + p.run_pos];
            if (++p.run_pos == p.journal.entries[p.stored].repeat_period) {
                p.run_pos = 0;
                if (--p.run_left == 0) {
                    p.in_run = false;
                    ++p.stored;
                }
            }
            return &e;
        }
        if (p.stored >= p.journal.entries.size()) return nullptr;
        const JournalEntry& e = p.journal.entries[p.stored];
        if (e.call != JOURNAL_TAG_RUN) {
            ++p.stored;
            return &e;
        }
        p.in_run = true;
        p.run_start = p.stored - e.repeat_period;
        p.run_pos = 0;
        p.run_left = e.repeat_count;
    }
}

[[noreturn]] void stop(const std::string& message) {
    replayer->stopped = true;
    std::fprintf(stderr, "zeltox-headless: replay stopped at journal entry %llu: %s\n",
                 static_cast<unsigned long long>(replayer->calls), message.c_str());
    program_exit(JOURNAL_MISMATCH_STATUS);
}

std::string describe_end(int status) { return "the end of the program (status " + std::to_string(status) + ")"; }

// The recorded answer of the call the game makes now.
const Bytes& take(uint8_t call, const Bytes& args) {
    Replayer& p = *replayer;
    ++p.calls;
    const JournalEntry* e = next_entry();
    const std::string made = journal_describe(call, args);
    if (!e) stop("the journal ends here (the recording was cut off), the game called " + made);
    if (e->call == JOURNAL_END) {
        // The recording ended here (the window closed, the script ran out):
        // so does the replay, with the same status.
        const int status = static_cast<int32_t>(journal_get_u32(e->answer, 0));
        p.stopped = true;
        std::fprintf(stderr, "zeltox-headless: the recorded session ended here (status %d)\n", status);
        program_exit(status);
    }
    if (e->call != call || e->args != args)
        stop("expected " + journal_describe(e->call, e->args) + ", the game called " + made);
    return e->answer;
}

}  // namespace

bool journal_replay_start(const std::string& path, std::string* error, bool* refused) {
    *refused = false;
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read the journal " + path;
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    Replayer* p = new Replayer();
    std::string why;
    if (!journal_parse(bytes.data(), bytes.size(), &p->journal, &why)) {
        *error = path + ": damaged journal: " + why;
        delete p;
        return false;
    }
    if (p->journal.format_version != JOURNAL_FORMAT_VERSION || p->journal.game_version != journal_game_version()) {
        *refused = true;
        *error = path + ": recorded by zeltox " +
                 (p->journal.format_version == JOURNAL_FORMAT_VERSION ? p->journal.game_version : "(another)") +
                 " in journal format " + std::to_string(p->journal.format_version) + "; this is zeltox " +
                 journal_game_version() + " with format " + std::to_string(JOURNAL_FORMAT_VERSION) + ": not replayed";
        delete p;
        return false;
    }
    if (!p->journal.ended)
        std::fprintf(stderr, "zeltox-headless: %s: the recording was cut off after %llu calls\n", path.c_str(),
                     static_cast<unsigned long long>(p->journal.call_count));
    replayer = p;
    return true;
}

bool journal_replaying() { return replayer != nullptr && !replayer->stopped; }

int journal_replay_end(int status) {
    if (!replayer || replayer->stopped) return status;
    Replayer& p = *replayer;
    ++p.calls;
    const JournalEntry* e = next_entry();
    p.stopped = true;
    if (e && e->call == JOURNAL_END && static_cast<int32_t>(journal_get_u32(e->answer, 0)) == status) return status;
    const std::string expected =
        !e ? std::string("the journal ends here (the recording was cut off)")
           : "expected " + (e->call == JOURNAL_END ? describe_end(static_cast<int32_t>(journal_get_u32(e->answer, 0)))
                                                   : journal_describe(e->call, e->args));
    std::fprintf(stderr, "zeltox-headless: replay stopped at journal entry %llu: %s, the game ended (status %d)\n",
                 static_cast<unsigned long long>(p.calls), expected.c_str(), status);
    return JOURNAL_MISMATCH_STATUS;
}

void journal_take_delay(uint32_t ms) { take(JOURNAL_DELAY, le32(ms)); }

void journal_take_time_of_day(int* minute, int* second) {
    const Bytes& a = take(JOURNAL_TIME_OF_DAY, {});
    if (minute) *minute = a[0];
    if (second) *second = a[1];
}

int64_t journal_take_calendar() { return static_cast<int64_t>(journal_get_u64(take(JOURNAL_CALENDAR, {}), 0)); }

void journal_take_mouse_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    const Bytes& a = take(JOURNAL_MOUSE_READ, {});
    if (buttons) *buttons = journal_get_u16(a, 0);
    if (cx) *cx = journal_get_u16(a, 2);
    if (dx) *dx = journal_get_u16(a, 4);
}

bool journal_take_key_waiting() { return take(JOURNAL_KEY_WAITING, {})[0] != 0; }

int journal_take_key_read(uint32_t* waited_ms) {
    const Bytes& a = take(JOURNAL_KEY_READ, {});
    if (waited_ms) *waited_ms = journal_get_u32(a, 1);
    return a[0];
}

uint8_t journal_take_peek(uint16_t segment, uint16_t offset, uint8_t* waited_ms) {
    const Bytes& a = take(JOURNAL_PEEK, cat(le16(segment), le16(offset)));
    if (waited_ms) *waited_ms = a[1];
    return a[0];
}

const char* journal_take_getenv(const char* name) {
    const Bytes& a = take(JOURNAL_GETENV, args_of_name(name));
    if (a[0] == 0) return nullptr;
    replayer->env_value.assign(a.begin() + 1, a.end());
    return replayer->env_value.c_str();
}

int journal_take_open(const char* name) {
    return static_cast<int32_t>(journal_get_u32(take(JOURNAL_OPEN, args_of_name(name)), 0));
}

int32_t journal_take_file_length(int handle) {
    return static_cast<int32_t>(journal_get_u32(take(JOURNAL_FILE_LENGTH, le32(static_cast<uint32_t>(handle))), 0));
}

int32_t journal_take_read(int handle, int32_t count, void* data) {
    const Bytes& a = take(JOURNAL_READ, cat(le32(static_cast<uint32_t>(handle)), le32(static_cast<uint32_t>(count))));
    const int32_t got = static_cast<int32_t>(journal_get_u32(a, 0));
    const uint32_t blob = journal_get_u32(a, 4);
    if (got <= 0 || blob == JOURNAL_NO_BLOB) return got;
    const Bytes& contents = replayer->journal.blobs[blob];  // checked when parsed
    const size_t n = std::min<size_t>(contents.size(), count > 0 ? static_cast<size_t>(count) : 0);
    if (data && n > 0) std::memcpy(data, contents.data(), n);
    return static_cast<int32_t>(n);
}

bool journal_take_write(const char* name, const void* data, int32_t count) {
    return take(JOURNAL_WRITE, write_args(name, data, count))[0] != 0;
}

uint32_t journal_take_get_vector(uint8_t n) { return journal_get_u32(take(JOURNAL_GET_VECTOR, u8s({n})), 0); }

bool journal_take_alloc(uint16_t paragraphs, uint16_t* segment) {
    const Bytes& a = take(JOURNAL_ALLOC, le16(paragraphs));
    if (a[0] != 0 && segment) *segment = journal_get_u16(a, 1);
    return a[0] != 0;
}

bool journal_take_fm_interrupt(uint8_t vector, DriverRegs* regs) {
    const DriverRegs in = regs ? *regs : DriverRegs{};
    const Bytes& a = take(JOURNAL_FM_INTERRUPT, cat(u8s({vector}), regs_bytes(in)));
    if (regs) *regs = regs_from(a);
    return a[12] != 0;
}

void journal_take_voice_call(uint16_t segment, DriverRegs* regs) {
    const DriverRegs in = regs ? *regs : DriverRegs{};
    const DriverRegs out = regs_from(take(JOURNAL_VOICE_CALL, cat(le16(segment), regs_bytes(in))));
    if (regs) *regs = out;
}
