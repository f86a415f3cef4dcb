// The session journal beneath the platform contract: every answer of the
// machine that the game cannot know in advance (time, input, the drivers'
// status, the environment, the files read and whether writes succeeded),
// in the order the game asked, so a session can be replayed exactly.
// Both backends record (zeltox --record, zeltox-headless --record); the
// headless backend replays (zeltox-headless --replay). docs/journal.md
// describes the file.
//
// Each backend function whose answer is journaled does, in this order:
//   if (journal_replaying()) { take the answer: journal_take_X(...) }
//   else { compute the answer; journal_note_X(...) }
// A take that finds another call, or the same call with other arguments,
// next in the journal prints what it expected and what the game called and
// ends the program with status JOURNAL_MISMATCH_STATUS.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_drivers.h"

constexpr int JOURNAL_MISMATCH_STATUS = 5;
constexpr uint16_t JOURNAL_FORMAT_VERSION = 1;

// What a recording can hold: the recorder stops (the journal then ends cut
// off) before the session passes any of these, so a journal above them is
// damaged. A replay is therefore bounded in memory (the file and its
// contents), in calls and in virtual time.
constexpr uint64_t JOURNAL_MAX_BYTES = 64ull << 20;   // the file
constexpr uint64_t JOURNAL_MAX_CALLS = 1ull << 31;    // calls, runs expanded
constexpr uint64_t JOURNAL_MAX_MS = 7ull * 86400000;  // a week of the replay's clock

// The statuses a recorded session can end with: the game ended or its
// window was closed (0), the headless script ran out (3), the headless
// time limit passed (4).
bool journal_end_status_valid(int64_t status);

// The calls, as numbered in the file.
enum JournalCall : uint8_t {
    JOURNAL_DELAY = 1,
    JOURNAL_TIME_OF_DAY = 2,
    JOURNAL_CALENDAR = 3,
    JOURNAL_MOUSE_READ = 4,
    JOURNAL_KEY_WAITING = 5,
    JOURNAL_KEY_READ = 6,
    JOURNAL_PEEK = 7,
    JOURNAL_GETENV = 8,
    JOURNAL_OPEN = 9,
    JOURNAL_FILE_LENGTH = 10,
    JOURNAL_READ = 11,
    JOURNAL_WRITE = 12,
    JOURNAL_GET_VECTOR = 13,
    JOURNAL_ALLOC = 14,
    JOURNAL_FM_INTERRUPT = 15,
    JOURNAL_VOICE_CALL = 16,
    JOURNAL_END = 17,  // the program ended; the answer is its exit status
    JOURNAL_CALL_LAST = JOURNAL_END,
};

// ---------------------------------------------------------------------------
// The file, parsed (also for the fuzz target and the tests).

struct JournalDataFile {
    std::string name;
    uint32_t size;
    uint64_t digest;  // FNV-1a, 64 bits
};

struct JournalEntry {
    uint8_t call;
    std::vector<uint8_t> args;    // what the game passed
    std::vector<uint8_t> answer;  // what the machine answered
    uint32_t repeat_period;       // 0, or: this is a run of the `period` entries before, `count` more times
    uint64_t repeat_count;
    size_t offset;  // of its first byte in the file
};

struct Journal {
    uint16_t format_version = 0;
    std::string game_version;
    std::string backend;  // "sdl" or "headless"
    std::vector<JournalDataFile> data_files;
    std::vector<JournalEntry> entries;        // as stored: literal entries and runs
    std::vector<std::vector<uint8_t>> blobs;  // file contents read, each once
    bool ended = false;                       // the last entry is JOURNAL_END
    uint64_t call_count = 0;                  // calls with the runs expanded
    uint64_t replay_ms = 0;                   // virtual time the replay's clock moves by
    size_t entries_at = 0;                    // the first byte after the header
};

// Parses a whole journal. False with a message naming the byte offset for
// a damaged or truncated file; never reads outside data. entries: false
// leaves out->entries empty (the replay reads them from data as it goes,
// so its memory is the file's, not a copy per entry).
bool journal_parse(const uint8_t* data, size_t size, Journal* out, std::string* error, bool entries = true);

// The virtual ms one call lets pass on the headless clock when replayed:
// a delay its length, a poll 1, a key read or status read what it waited.
uint64_t journal_call_ms(uint8_t call, const uint8_t* args, size_t args_size, const uint8_t* answer,
                         size_t answer_size);

// The game's version this build journals as.
const char* journal_game_version();

// 64-bit FNV-1a of bytes.
uint64_t journal_digest(const void* data, size_t size);

// ---------------------------------------------------------------------------
// Recording and replaying.

// Starts recording into path (created or replaced): the header with the
// game's version, the backend's name and the digests of the data files of
// both file layers. False with a message when it cannot be written.
bool journal_record_start(const std::string& path, const char* backend, std::string* error);

// Starts replaying: reads and checks the whole journal. False with a
// message for a damaged file; *refused is set (and the message says why)
// for a journal this build must not replay (another game version or
// journal format).
bool journal_replay_start(const std::string& path, std::string* error, bool* refused);

bool journal_recording();
bool journal_replaying();

// The program ends with status. Recording, the END entry is written and
// the file closed; returns status.
int journal_end(int status);

// The program ends with status while replaying: the journal must hold that
// end next. Returns the status to exit with, JOURNAL_MISMATCH_STATUS when
// the replay expected something else. (Apart from journal_end so that a
// backend that only records never links the replay.)
int journal_replay_end(int status);

// The pairs, one per journaled call. take fills in the recorded answer.
void journal_note_delay(uint32_t ms);
void journal_take_delay(uint32_t ms);
void journal_note_time_of_day(int minute, int second);
void journal_take_time_of_day(int* minute, int* second);
void journal_note_calendar(int64_t seconds);
int64_t journal_take_calendar();
void journal_note_mouse_read(uint16_t buttons, uint16_t cx, uint16_t dx);
void journal_take_mouse_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx);
void journal_note_key_waiting(bool waiting);
bool journal_take_key_waiting();
// waited_ms: how long the read waited for the key (the headless virtual
// clock moves on by as much on replay).
void journal_note_key_read(int code, uint32_t waited_ms);
int journal_take_key_read(uint32_t* waited_ms);
// waited_ms: how long the read let pass (the headless machine lets 1 ms
// pass for a poll of a playing effect's status; the replay does the same).
void journal_note_peek(uint16_t segment, uint16_t offset, uint8_t value, uint8_t waited_ms);
uint8_t journal_take_peek(uint16_t segment, uint16_t offset, uint8_t* waited_ms);
// value nullptr: not set.
void journal_note_getenv(const char* name, const char* value);
// The value, or nullptr; the pointer stays valid until the next take.
const char* journal_take_getenv(const char* name);
void journal_note_open(const char* name, int handle);
int journal_take_open(const char* name);
void journal_note_file_length(int handle, int32_t length);
int32_t journal_take_file_length(int handle);
void journal_note_read(int handle, int32_t count, const void* data, int32_t got);
// Copies the bytes recorded into data (at most count) and returns how many.
int32_t journal_take_read(int handle, int32_t count, void* data);
void journal_note_write(const char* name, const void* data, int32_t count, bool written);
bool journal_take_write(const char* name, const void* data, int32_t count);
void journal_note_get_vector(uint8_t n, uint32_t vector);
uint32_t journal_take_get_vector(uint8_t n);
void journal_note_alloc(uint16_t paragraphs, bool ok, uint16_t segment);
bool journal_take_alloc(uint16_t paragraphs, uint16_t* segment);
// answered: a resident driver took the call (else the registers stay).
void journal_note_fm_interrupt(uint8_t vector, const DriverRegs& in, const DriverRegs& out, bool answered);
bool journal_take_fm_interrupt(uint8_t vector, DriverRegs* regs);
void journal_note_voice_call(uint16_t segment, const DriverRegs& in, const DriverRegs& out);
void journal_take_voice_call(uint16_t segment, DriverRegs* regs);

// How one entry reads in messages: `mouse_driver_read -> buttons 1 at (320, 100)`.
std::string journal_describe(uint8_t call, const std::vector<uint8_t>& args);
