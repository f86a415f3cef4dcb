// Replaying the journal: the cursor over its entries and runs, the checks
// of every call the game makes against the one recorded, and the take
// function of every call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/common/read_file.h"
#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"
#include "platform/program.h"

using namespace journal_codec;

namespace {

// One call as the journal holds it, its fields in the file's bytes.
struct Call {
    uint8_t call;
    // Views into Replayer::bytes, which must stay unchanged while the replay runs.
    std::span<const uint8_t> args, answer;
};

// The journal is read as the game calls, straight from the file's bytes
// (checked whole before the replay starts): memory is the file and the
// contents read, however many entries it holds.
struct Replayer {
    Bytes bytes;
    Journal journal;  // header, contents and totals; no entries
    JournalReader cursor{nullptr, 0};
    // The literal calls since the last run, the last JOURNAL_MAX_PERIOD of them.
    Call recent[JOURNAL_MAX_PERIOD];
    // Counts literal calls exactly as journal_parse does, so a period accepted there also fits
    // here.
    size_t recent_count = 0;
    // The run being replayed: its cycle, where in it, and the cycles left.
    Call cycle[JOURNAL_MAX_PERIOD];
    uint32_t period = 0;
    uint32_t run_pos = 0;
    // Whole cycles still to play, the current one included; zero means the next call comes from
    // the cursor.
    uint64_t run_left = 0;
    uint64_t calls = 0;
    // Set once the replay is over, whether it matched or not; from then on journal_replay_end
    // hands its status back untouched.
    bool stopped = false;
    // Owns the text behind the pointer journal_take_getenv returns.
    std::string env_value;
};

// Null until journal_replay_start succeeds. The take functions use it without a check, so they may
// only be called while journal_replaying() is true.
Replayer* replayer = nullptr;

// The next call of the journal, or nullptr at its end.
const Call* next_entry() {
    Replayer& p = *replayer;
    // File contents and run headers are not calls, so the loop passes over them until it has a
    // call to return.
    for (;;) {
        if (p.run_left > 0) {
            const Call& c = p.cycle[p.run_pos];
            // With period 2 and count 3 this returns slots 0 and 1 three times over; run_left
            // drops each time the position wraps. The pointer returned stays good until a later
            // call to this function refills the slot.
            if (++p.run_pos == p.period) {
                p.run_pos = 0;
                --p.run_left;
            }
            return &c;
        }
        // Looked at only after the run is used up, as a run may be the last record of the file.
        if (p.cursor.at_end()) return nullptr;
        JournalRecord rec;
        std::string why;
        if (!journal_read_record(p.cursor, &rec, &why)) return nullptr;  // cannot be: checked at the start
        if (rec.tag == JOURNAL_TAG_BLOB) continue;                        // unpacked at the start
        if (rec.tag == JOURNAL_TAG_RUN) {
            p.period = static_cast<uint32_t>(rec.period);
            // Copies the cycle oldest call first: with 5 literal calls and period 2, calls 3 and
            // 4, counting from 0, become slots 0 and 1.
            for (uint32_t i = 0; i < p.period; ++i)
                p.cycle[i] = p.recent[(p.recent_count - p.period + i) % JOURNAL_MAX_PERIOD];
            p.run_pos = 0;
            p.run_left = rec.count;
            // The parser starts over at the same point, so a run never reaches back across an
            // earlier one.
            p.recent_count = 0;
            continue;
        }
        Call& c = p.recent[p.recent_count++ % JOURNAL_MAX_PERIOD];
        c = {rec.tag, rec.args, rec.answer};
        return &c;
    }
}

// Does not return, so callers such as take can go on to use the entry without another test.
[[noreturn]] void stop(const std::string& message) {
    replayer->stopped = true;
    std::fprintf(stderr, "zeltox-headless: replay stopped at journal entry %llu: %s\n",
                 static_cast<unsigned long long>(replayer->calls), message.c_str());
    program_exit(JOURNAL_MISMATCH_STATUS);
}

std::string describe_end(int status) { return "the end of the program (status " + std::to_string(status) + ")"; }

std::string describe(const Call& c) { return journal_describe(c.call, Bytes(c.args.begin(), c.args.end())); }

// The recorded answer of the call the game makes now.
std::span<const uint8_t> take(uint8_t call, const Bytes& args) {
    Replayer& p = *replayer;
    // Counted before the entry is fetched, so messages number the entries from 1, with each repeat
    // in a run counted.
    ++p.calls;
    const Call* e = next_entry();
    if (!e) stop("the journal ends here (the recording was cut off), the game called " + journal_describe(call, args));
    // Must come before the comparison below: whichever call the game makes at this point, the end
    // entry would not match it.
    if (e->call == JOURNAL_END) {
        // The recording ended here (the window closed, the script ran out):
        // so does the replay, with the same status.
        const int status = static_cast<int32_t>(journal_get_u32(e->answer, 0));
        p.stopped = true;
        std::fprintf(stderr, "zeltox-headless: the recorded session ended here (status %d)\n", status);
        program_exit(status);
    }
    // The four-iterator form also compares the lengths, so arguments that merely begin alike do
    // not pass.
    if (e->call != call || !std::equal(e->args.begin(), e->args.end(), args.begin(), args.end()))
        stop("expected " + describe(*e) + ", the game called " + journal_describe(call, args));
    return e->answer;
}

}  // namespace

// refused becomes true only for an intact journal of another game or format version; unreadable
// and damaged files leave it false. replayer is set last, so no failure leaves a half-started
// replay.
bool journal_replay_start(const std::string& path, std::string* error, bool* refused) {
    *refused = false;
    Replayer* p = new Replayer();
    // A regular file of at most what a recording writes, read whole.
    std::string why_not;
    if (!read_regular_file(path, JOURNAL_MAX_BYTES, &p->bytes, &why_not)) {
        *error = "cannot read the journal " + path + ": " + why_not;
        delete p;
        return false;
    }
    std::string why;
    // Entries are not kept: this pass proves the file sound and unpacks the contents, and
    // next_entry then decodes the calls from the bytes as they are needed.
    if (!journal_parse(p->bytes.data(), p->bytes.size(), &p->journal, &why, false)) {
        *error = path + ": damaged journal: " + why;
        delete p;
        return false;
    }
    // With another format the parser stopped before the game version, so that field is empty and
    // the message says "(another)" instead.
    if (p->journal.format_version != JOURNAL_FORMAT_VERSION || p->journal.game_version != journal_game_version()) {
        *refused = true;
        *error = path + ": recorded by zeltox " +
                 (p->journal.format_version == JOURNAL_FORMAT_VERSION ? p->journal.game_version : "(another)") +
                 " in journal format " + std::to_string(p->journal.format_version) + "; this is zeltox " +
                 journal_game_version() + " with format " + std::to_string(JOURNAL_FORMAT_VERSION) + ": not replayed";
        delete p;
        return false;
    }
    // Only a file that stops between two records gets here; one cut inside a record was refused
    // above as damaged. It is replayed up to its last call.
    if (!p->journal.ended)
        std::fprintf(stderr, "zeltox-headless: %s: the recording was cut off after %llu calls\n", path.c_str(),
                     static_cast<unsigned long long>(p->journal.call_count));
    p->cursor = JournalReader{p->bytes.data(), p->bytes.size()};
    p->cursor.pos = p->journal.entries_at;
    replayer = p;
    return true;
}

bool journal_replaying() { return replayer != nullptr && !replayer->stopped; }

// For a game that ends by itself: the next entry must be an end with the same status. If the
// journal says 0 and the game ends with 3, the result is JOURNAL_MISMATCH_STATUS.
int journal_replay_end(int status) {
    if (!replayer || replayer->stopped) return status;
    Replayer& p = *replayer;
    ++p.calls;
    const Call* e = next_entry();
    p.stopped = true;
    if (e && e->call == JOURNAL_END && static_cast<int32_t>(journal_get_u32(e->answer, 0)) == status) return status;
    const std::string expected =
        !e ? std::string("the journal ends here (the recording was cut off)")
           : "expected " +
                 (e->call == JOURNAL_END ? describe_end(static_cast<int32_t>(journal_get_u32(e->answer, 0))) : describe(*e));
    std::fprintf(stderr, "zeltox-headless: replay stopped at journal entry %llu: %s, the game ended (status %d)\n",
                 static_cast<unsigned long long>(p.calls), expected.c_str(), status);
    return JOURNAL_MISMATCH_STATUS;
}

// The answer is empty, so this only checks that the game asks for the recorded delay.
void journal_take_delay(uint32_t ms) { take(JOURNAL_DELAY, le32(ms)); }

void journal_take_time_of_day(int* minute, int* second) {
    // The entry is used up even when both pointers are null, which keeps the cursor in step with
    // the game.
    const std::span<const uint8_t> a = take(JOURNAL_TIME_OF_DAY, {});
    if (minute) *minute = a[0];
    if (second) *second = a[1];
}

int64_t journal_take_calendar() { return static_cast<int64_t>(journal_get_u64(take(JOURNAL_CALENDAR, {}), 0)); }

void journal_take_mouse_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    const std::span<const uint8_t> a = take(JOURNAL_MOUSE_READ, {});
    if (buttons) *buttons = journal_get_u16(a, 0);
    if (cx) *cx = journal_get_u16(a, 2);
    if (dx) *dx = journal_get_u16(a, 4);
}

bool journal_take_key_waiting() { return take(JOURNAL_KEY_WAITING, {})[0] != 0; }

int journal_take_key_read(uint32_t* waited_ms) {
    const std::span<const uint8_t> a = take(JOURNAL_KEY_READ, {});
    if (waited_ms) *waited_ms = journal_get_u32(a, 1);
    return a[0];
}

uint8_t journal_take_peek(uint16_t segment, uint16_t offset, uint8_t* waited_ms) {
    const std::span<const uint8_t> a = take(JOURNAL_PEEK, cat(le16(segment), le16(offset)));
    if (waited_ms) *waited_ms = a[1];
    return a[0];
}

const char* journal_take_getenv(const char* name) {
    const std::span<const uint8_t> a = take(JOURNAL_GETENV, args_of_name(name));
    // A zero flag means the variable was not set; a flag with nothing after it gives an empty
    // string. The pointer returned holds until the next call that finds a value.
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
    const std::span<const uint8_t> a = take(JOURNAL_READ, cat(le32(static_cast<uint32_t>(handle)), le32(static_cast<uint32_t>(count))));
    const int32_t got = static_cast<int32_t>(journal_get_u32(a, 0));
    const uint32_t blob = journal_get_u32(a, 4);
    if (got <= 0 || blob == JOURNAL_NO_BLOB) return got;
    const Bytes& contents = replayer->journal.blobs[blob];  // checked when parsed
    // The parser tied the contents to the recorded result but not to the count asked for, so the
    // copy is capped here: 512 bytes of contents and a count of 100 copy and return 100.
    const size_t n = std::min<size_t>(contents.size(), count > 0 ? static_cast<size_t>(count) : 0);
    if (data && n > 0) std::memcpy(data, contents.data(), n);
    return static_cast<int32_t>(n);
}

bool journal_take_write(const char* name, const void* data, int32_t count) {
    return take(JOURNAL_WRITE, write_args(name, data, count))[0] != 0;
}

uint32_t journal_take_get_vector(uint8_t n) { return journal_get_u32(take(JOURNAL_GET_VECTOR, u8s({n})), 0); }

bool journal_take_alloc(uint16_t paragraphs, uint16_t* segment) {
    const std::span<const uint8_t> a = take(JOURNAL_ALLOC, le16(paragraphs));
    // On a failed allocation the caller's segment keeps its old value.
    if (a[0] != 0 && segment) *segment = journal_get_u16(a, 1);
    return a[0] != 0;
}

bool journal_take_fm_interrupt(uint8_t vector, DriverRegs* regs) {
    const DriverRegs in = regs ? *regs : DriverRegs{};
    // Null regs are compared as a default DriverRegs, so such a call still uses up its entry.
    const std::span<const uint8_t> a = take(JOURNAL_FM_INTERRUPT, cat(u8s({vector}), regs_bytes(in)));
    if (regs) *regs = regs_from(a);
    // The flag follows the 12 register bytes; regs is filled in whatever the flag says.
    return a[12] != 0;
}

void journal_take_voice_call(uint16_t segment, DriverRegs* regs) {
    const DriverRegs in = regs ? *regs : DriverRegs{};
    const DriverRegs out = regs_from(take(JOURNAL_VOICE_CALL, cat(le16(segment), regs_bytes(in))));
    if (regs) *regs = out;
}
