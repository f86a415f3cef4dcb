// The headless machine's state, virtual clock, trace and program exit.
#include "platform/headless/machine.h"

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/common/atomic_write.h"
#include "platform/headless/headless.h"
#include "platform/journal/journal.h"
#include "platform/program.h"

namespace {

// Holds the process-wide machine, created and reset on first use, and the virtual clock that the
// rest of the headless code reads through it. Time moves only through machine_advance, so trace
// stamps, the calendar and the time limit all follow now_ms and not the host's clock. Clock calls
// answer from the journal during a replay and are noted in it otherwise. program_exit is the one
// way out: it ends the journal, finishes the sound, writes the output files and stops the process.
HeadlessMachine* the_machine = nullptr;

// 2000-01-01T12:00:00 UTC.
constexpr int64_t DEFAULT_START_EPOCH = 946728000;

// Days from 1970-01-01 to year-month-day (proleptic Gregorian).
int64_t days_from_civil(int64_t y, int m, int d) {
    // Counts the year from March, so a leap day falls at its end: January and February belong to
    // the year before. For 2000-01-01 this gives y = 1999, era 4, yoe 399, doy 306 and doe 146037,
    // hence day 10957; times 86400 plus 12 hours is DEFAULT_START_EPOCH.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 becomes y = -1, which must land in era
    // -1 with yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads exactly n decimal digits.
bool read_digits(const char*& p, int n, int* value) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // A terminating NUL fails this test as well, so a short string is never read past its end.
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    p += n;
    *value = v;
    return true;
}

bool expect(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

void write_text_file(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    std::string error;
    // A failed write is only reported; the exit status stays as it was.
    if (!write_output_file(path, text.data(), text.size(), &error))
        std::fprintf(stderr, "zeltox-headless: %s\n", error.c_str());
}

}  // namespace

HeadlessMachine& machine() {
    if (!the_machine) {
        // Never freed: the machine lives for the whole process.
        the_machine = new HeadlessMachine();
        // The pointer is set before this call because the reset reaches code that calls machine()
        // again; with it still null that would recurse.
        headless_reset();
    }
    return *the_machine;
}

void machine_advance(uint64_t ms) {
    HeadlessMachine& m = machine();
    m.now_ms += ms;
    // Reaching the limit exactly is still allowed; only going past it ends the run.
    if (m.now_ms > m.max_ms) program_exit(4);
}

void machine_trace(const std::string& text) {
    HeadlessMachine& m = machine();
    m.trace += std::to_string(m.now_ms);
    m.trace += ' ';
    m.trace += text;
    m.trace += '\n';
    // Called after the line is stored, so a hook that reads the trace finds this line in it.
    if (m.trace_hook) m.trace_hook(text.c_str());
}

std::string machine_text_screen() {
    const HeadlessMachine& m = machine();
    std::string out;
    for (int row = 0; row < 25; ++row) {
        int len = 80;
        const char* cells = reinterpret_cast<const char*>(m.console.text[row]);
        while (len > 0 && cells[len - 1] == ' ') --len;
        out.append(cells, static_cast<size_t>(len));
        out += '\n';
    }
    return out;
}

// ---- clock.h ----

void clock_delay_ms(uint32_t ms) {
    if (journal_replaying()) {
        journal_take_delay(ms);
    } else {
        // Noted before the clock moves, since the advance may end the process and the journal
        // would then lack this delay.
        journal_note_delay(ms);
    }
    machine_advance(ms);
}

namespace {

int64_t virtual_calendar_seconds() {
    const HeadlessMachine& m = machine();
    return m.start_epoch + static_cast<int64_t>(m.now_ms / 1000);
}

}  // namespace

void clock_time_of_day(int* minute, int* second) {
    int mm, ss;
    if (journal_replaying()) {
        journal_take_time_of_day(&mm, &ss);
    } else {
        const int64_t t = virtual_calendar_seconds();
        // The second modulo keeps the result in 0..86399 for times before 1970: t = -1 gives
        // 86399, read as minute 59, second 59.
        const int64_t in_day = ((t % 86400) + 86400) % 86400;
        mm = static_cast<int>((in_day / 60) % 60);
        ss = static_cast<int>(in_day % 60);
        journal_note_time_of_day(mm, ss);
    }
    if (minute) *minute = mm;
    if (second) *second = ss;
}

int64_t clock_calendar_seconds() {
    if (journal_replaying()) return journal_take_calendar();
    const int64_t t = virtual_calendar_seconds();
    journal_note_calendar(t);
    return t;
}

// ---- program.h ----

void program_exit(int status) {
    HeadlessMachine& m = machine();
    // The journal calls may replace the status, so the value passed in is not necessarily the one
    // the process ends with.
    status = journal_replay_end(journal_end(status));
    headless_sound_finish();
    write_text_file(m.console_path, machine_text_screen());
    write_text_file(m.trace_path, m.trace);
    for (OpenFile& f : m.files) {
        if (f.file) std::fclose(f.file);
        f.file = nullptr;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Skips static destructors and exit handlers, which is why the files are closed and the
    // standard streams flushed by hand above.
    std::_Exit(status);
}

// ---- headless.h ----

void headless_reset() {
    // Allocates here instead of through machine(), which would run this reset a second time.
    if (!the_machine) the_machine = new HeadlessMachine();
    HeadlessMachine& m = *the_machine;
    display_reset();
    console_screen_clear(m.console);
    m.now_ms = 0;
    m.max_ms = HEADLESS_DEFAULT_MAX_MS;
    m.start_epoch = DEFAULT_START_EPOCH;
    m.pointer_shown = false;
    m.mouse_x = 0;
    m.mouse_y = 0;
    m.buttons = 0;
    m.keys.clear();
    m.scripted = false;
    m.script.clear();
    m.next_command = 0;
    m.command_started = false;
    m.press_armed = false;
    m.press_reads = 0;
    m.wait_until = 0;
    // A GCC 12 false positive in std::string's inlined insert (optimised builds):
    // the overlap and the sizes it reports cannot occur for these short strings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    m.shots_dir = ".";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    m.fm_driver_on = true;
    m.fm_vector = 0x80;
    m.voice_driver_on = true;
    m.replay_shots = false;
    m.replay_buttons = 0;
    m.replay_presses = 0;
    m.trace.clear();
    m.trace_hook = nullptr;
    m.read_hook = nullptr;
    m.console_path.clear();
    m.trace_path.clear();
    dos_reset();
    // Must follow the driver options set above: it installs the FM driver and enables the voice
    // driver from them.
    headless_sound_reset();
}

void headless_set_trace_hook(HeadlessTraceHook hook) { machine().trace_hook = hook; }

void headless_set_console_file(const char* path) { machine().console_path = path ? path : ""; }

void headless_set_trace_file(const char* path) { machine().trace_path = path ? path : ""; }

void headless_set_start_time(int64_t epoch_seconds) { machine().start_epoch = epoch_seconds; }

bool headless_parse_time(const char* text, int64_t* epoch_seconds) {
    if (!text) return false;
    const char* p = text;
    int year, month, day, hour, minute, second;
    // The chain stops at the first mismatch, so the numbers are used only once all have been read;
    // the final test refuses trailing text.
    if (!read_digits(p, 4, &year) || !expect(p, '-') || !read_digits(p, 2, &month) || !expect(p, '-') ||
        !read_digits(p, 2, &day) || !expect(p, 'T') || !read_digits(p, 2, &hour) || !expect(p, ':') ||
        !read_digits(p, 2, &minute) || !expect(p, ':') || !read_digits(p, 2, &second) || *p != '\0')
        return false;
    static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return false;
    const int days_in_month = month_days[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    if (day < 1 || day > days_in_month) return false;
    // Written only on success, so a refused text leaves the caller's value untouched.
    if (epoch_seconds) *epoch_seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

void headless_set_max_ms(uint64_t ms) { machine().max_ms = ms; }

void headless_set_replay_shots(bool on) { machine().replay_shots = on; }

uint64_t headless_now_ms() { return machine().now_ms; }

std::string headless_trace() { return machine().trace; }

bool headless_shot(const char* name) { return machine_write_shot(name ? name : ""); }

std::string headless_text_screen() { return machine_text_screen(); }
