// zeltox-headless: runs the game on the headless machine, driven by a
// script, writing shots, the text screen and a trace.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/atomic_write.h"
#include "platform/common/host_paths.h"
#include "platform/common/option_table.h"
#include "platform/common/read_file.h"
#include "platform/headless/headless.h"
#include "platform/journal/journal.h"
#include "platform/program.h"

namespace {

// Turns the command line into settings on the headless machine, then plays one session on it. The
// parsed options are walked in the order given: most act at once through a headless_set_ call,
// while those that depend on one another are kept in locals and settled after the loop. From there
// the run takes one of two paths. A journal is replayed, or an input script, which may be empty,
// is loaded and the session optionally recorded; both paths end in game_main and program_exit.
// Mistakes are reported on standard error, and nothing is played once one is found.
const char* const USAGE =
    "usage: zeltox-headless [--dir DIR | --data DIR [--user-dir DIR]] [--script FILE]\n"
    "         [--shots DIR] [--console FILE]\n"
    "         [--trace FILE] [--time YYYY-MM-DDTHH:MM:SS] [--env NAME=VALUE]...\n"
    "         [--fm-driver on|off] [--fm-vector N] [--free-memory N] [--max-ms N]\n"
    "         [--voice-driver on|off] [--audio-out FILE.wav] [--opl woody|nuked|satoh|ken|lean]\n"
    "         [--record FILE.zrec | --replay FILE.zrec]\n";

// The values double as indexes into OPTIONS: main casts the row of a parsed option straight to
// this type. A new option has to go in at the same position in both lists, or the switch handles
// the wrong one.
enum RunnerOption {
    OPT_DIR,
    OPT_DATA,
    OPT_USER_DIR,
    OPT_SCRIPT,
    OPT_SHOTS,
    OPT_CONSOLE,
    OPT_TRACE,
    OPT_TIME,
    OPT_ENV,
    OPT_FM_DRIVER,
    OPT_FM_VECTOR,
    OPT_FREE_MEMORY,
    OPT_MAX_MS,
    OPT_VOICE_DRIVER,
    OPT_AUDIO_OUT,
    OPT_OPL,
    OPT_RECORD,
    OPT_REPLAY,
    OPT_HELP,
};

// In RunnerOption's order. Every option but --help takes a value.
constexpr OptionRow OPTIONS[] = {
    {.flag = "--dir",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .fallback = ".",
     .help = "the game's directory: files are read and written there"},
    {.flag = "--data",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .help = "the data set: read after the user layer, never written"},
    {.flag = "--user-dir",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .takes = "a directory",
     .fallback = "$XDG_DATA_HOME/zeltox with --data",
     .help = "the user layer: read first, every write goes there"},
    {.flag = "--script",
     .kind = OPTION_TEXT,
     .value_name = "FILE",
     .takes = "a file name",
     .help = "the input script; without one the run ends at the first input read"},
    {.flag = "--shots",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .fallback = ".",
     .help = "where the script's shot command writes"},
    {.flag = "--console", .kind = OPTION_TEXT, .value_name = "FILE", .help = "at exit, the 80 x 25 text screen"},
    {.flag = "--trace", .kind = OPTION_TEXT, .value_name = "FILE", .help = "one line per observable event"},
    {.flag = "--time",
     .kind = OPTION_TEXT,
     .value_name = "YYYY-MM-DDTHH:MM:SS",
     .takes = "YYYY-MM-DDTHH:MM:SS",
     .fallback = "2000-01-01T12:00:00",
     .help = "start of the virtual calendar, UTC"},
    {.flag = "--env",
     .kind = OPTION_TEXT,
     .value_name = "NAME=VALUE",
     .takes = "NAME=VALUE",
     .help = "a variable of the only environment the game sees; may be repeated"},
    {.flag = "--fm-driver",
     .kind = OPTION_CHOICE,
     .value_name = "on|off",
     .words = "on|off",
     .fallback = "on",
     .help = "whether the music driver stand-in is resident"},
    {.flag = "--fm-vector",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0x80,
     .max = 0xBF,
     .hex = true,
     .fallback = "0x80",
     .help = "its interrupt number"},
    {.flag = "--free-memory",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0,
     .max = 0xFFFFFFFFu,
     .takes = "paragraphs",
     .fallback = "40960",
     .help = "DOS paragraphs free for allocations"},
    {.flag = "--max-ms",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0,
     .max = UINT64_MAX,
     .takes = "milliseconds",
     .fallback = "3600000; none on replay",
     .help = "virtual time limit in milliseconds"},
    {.flag = "--voice-driver",
     .kind = OPTION_CHOICE,
     .value_name = "on|off",
     .words = "on|off",
     .fallback = "as --fm-driver",
     .help = "whether the effects driver stand-in is resident"},
    {.flag = "--audio-out",
     .kind = OPTION_TEXT,
     .value_name = "FILE.wav",
     .takes = "a file name",
     .help = "the music and effects the game played, as a WAV file"},
    // In OPL_CORE_NAMES' order.
    {.flag = "--opl",
     .kind = OPTION_CHOICE,
     .value_name = "NAME",
     .words = "woody|nuked|satoh|ken|lean",
     .fallback = "lean",
     .help = "the emulated FM chip the music plays on"},
    {.flag = "--record", .kind = OPTION_TEXT, .value_name = "FILE.zrec", .help = "journal the session, for --replay"},
    {.flag = "--replay",
     .kind = OPTION_TEXT,
     .value_name = "FILE.zrec",
     .takes = "a journal",
     .help = "run a journaled session instead of a script"},
    {.flag = "--help", .alias = "-h", .help = "show this text"},
};

// For mistakes in how the program was called, hence the usage text after the message. It never
// returns, so callers go on after it without an else. Errors in a journal or in a script's
// contents are printed by main itself, without the usage.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "zeltox-headless: %s\n", message.c_str());
    std::fputs(USAGE, stderr);
    std::exit(1);
}

// The row must be a valid index into OPTIONS. Also used for values the table cannot check by
// itself, such as a malformed date or an environment variable without a name, so that they read
// like the parser's own faults.
[[noreturn]] void fail_value(int row, const std::string& value) {
    const OptionRow& r = OPTIONS[row];
    fail(std::string(r.flag) + ": expected " + option_takes(r) + ", got '" + value + "'");
}

// The two faults of a known option come first; what is left is told apart by its first two
// characters. rfind from position 0 can match only at the start, so this is a prefix test: --foo
// is an unknown option, foo an unexpected argument.
[[noreturn]] void fail_parse(const OptionParse& p) {
    if (p.fault == OPTION_NO_VALUE) fail("option " + p.fault_name + " needs a value");
    if (p.fault == OPTION_BAD_VALUE) fail_value(p.fault_row, p.fault_value);
    if (p.fault_name.rfind("--", 0) == 0) fail("unknown option " + p.fault_name);
    fail("unexpected argument '" + p.fault_word + "'");
}

// stat follows symbolic links, so a link to a directory counts as one. A path that is missing or
// cannot be examined gives false.
bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the runner can write this file at exit: checked up front, so a
// long run does not end without its console or trace.
bool writable_file(const std::string& path) { return output_file_writable(path); }

// A script longer than this is no script a test or a person wrote.
constexpr size_t MAX_SCRIPT_BYTES = 256u << 20;

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the headless_set_ calls below, so that it cannot undo a setting made from
    // the command line.
    headless_reset();
    std::string script_path;
    bool script_given = false;
    std::string script_text;
    // These starting values hold when the options are absent. They have to agree with the fallback
    // texts in OPTIONS, which the help shows.
    bool fm_on = true;
    uint8_t fm_vector = 0x80;
    int voice_on = -1;  // not given: as the FM driver
    std::string audio_out;
    std::string opl;
    std::string record_path, replay_path;
    // Remembered apart from the value, because a replay lifts the time limit only when the user
    // set none.
    bool max_ms_given = false;
    bool shots_given = false;
    // The files directory: --dir is both layers; without any, ".".
    std::string data_dir;
    // Staying empty while data_dir is set is what selects the host's user directory after the
    // loop.
    std::string user_dir;
    const OptionParse args = options_parse(OPTIONS, argc, argv, 1);
    // In command-line order, as far as the first fault.
    for (const OptionHit& hit : args.hits) {
        // An option after the first fault is not acted on, but those before it are. So --help
        // followed by a bad option prints the help and returns 0, while the same two the other way
        // round end in the error.
        if (args.fault != OPTION_OK && args.fault_at < hit.at) break;
        const std::string& value = hit.value.text;
        if (hit.row < 0) fail("unexpected argument '" + value + "'");
        const std::string flag = OPTIONS[hit.row].flag;
        // From here on the row is known not to be negative, which the cast and the table lookup
        // above both need.
        switch (static_cast<RunnerOption>(hit.row)) {
        case OPT_HELP: std::printf("%s\n%s", USAGE, options_help(OPTIONS).c_str()); return 0;
        case OPT_DIR:
            if (!is_directory(value)) fail("--dir: no directory '" + value + "'");
            // Later options override earlier ones layer by layer: --dir A --data B reads B and
            // writes to A, while --data B --dir A uses A for both.
            data_dir = user_dir = value;
            break;
        case OPT_DATA:
            if (!is_directory(value)) fail("--data: no directory '" + value + "'");
            data_dir = value;
            break;
        case OPT_USER_DIR:
        case OPT_SCRIPT:
        case OPT_AUDIO_OUT:
        case OPT_REPLAY:
            // These four share one rule, that an empty value is refused. The locals they fill use
            // empty to mean not given, so an empty value would otherwise pass unnoticed.
            if (value.empty()) fail(flag + ": needs " + option_takes(OPTIONS[hit.row]));
            if (hit.row == OPT_USER_DIR) user_dir = value;
            if (hit.row == OPT_SCRIPT) script_path = value, script_given = true;
            if (hit.row == OPT_AUDIO_OUT) audio_out = value;
            if (hit.row == OPT_REPLAY) replay_path = value;
            break;
        case OPT_SHOTS:
            // The test comes first because mkdir fails on a directory that exists. Only the last
            // part of the path is created; its parent must already be there.
            if (!is_directory(value) && ::mkdir(value.c_str(), 0755) != 0)
                fail("--shots: cannot use directory '" + value + "'");
            headless_set_shots_dir(value.c_str());
            shots_given = true;
            break;
        case OPT_CONSOLE:
        case OPT_TRACE:
            // An empty name skips the check and is handed on as it is.
            if (!value.empty() && !writable_file(value)) fail(flag + ": cannot write '" + value + "'");
            if (hit.row == OPT_CONSOLE)
                headless_set_console_file(value.c_str());
            else
                headless_set_trace_file(value.c_str());
            break;
        case OPT_TIME: {
            int64_t epoch = 0;
            if (!headless_parse_time(value.c_str(), &epoch)) fail_value(hit.row, value);
            headless_set_start_time(epoch);
            break;
        }
        case OPT_ENV: {
            const size_t at = value.find('=');
            // The first equals sign splits the text: A=b=c sets A to b=c, and A= sets A to an
            // empty value. An equals sign at position 0 would leave no name, so it is refused.
            if (at == std::string::npos || at == 0) fail_value(hit.row, value);
            headless_set_env(value.substr(0, at).c_str(), value.substr(at + 1).c_str());
            break;
        }
        case OPT_FM_DRIVER: fm_on = hit.value.number == 0; break;  // "on" is the first word
        // The number is the index of the word in on|off, so 0 becomes 1 and 1 becomes 0. The
        // starting value of -1 stays distinct from both.
        case OPT_VOICE_DRIVER: voice_on = hit.value.number == 0 ? 1 : 0; break;
        case OPT_OPL: opl = value; break;
        // The row's upper limit of 0xBF is what lets the number fit in eight bits.
        case OPT_FM_VECTOR: fm_vector = static_cast<uint8_t>(hit.value.number); break;
        case OPT_FREE_MEMORY: headless_set_free_memory(static_cast<uint32_t>(hit.value.number)); break;
        case OPT_MAX_MS:
            headless_set_max_ms(hit.value.number);
            max_ms_given = true;
            break;
        case OPT_RECORD:
            if (value.empty() || !writable_file(value)) fail("--record: cannot write '" + value + "'");
            record_path = value;
            break;
        }
    }
    // Checked only after the loop, so that a wrong value standing earlier on the command line is
    // reported first.
    if (args.fault != OPTION_OK) fail_parse(args);
    // Set after the loop because the voice driver's default is the final state of fm_on, wherever
    // the options stood. With --fm-driver off alone both are off; adding --voice-driver on brings
    // back only the second.
    headless_set_fm_driver(fm_on, fm_vector);
    // Without a sound card neither driver answers: --fm-driver off alone
    // takes the voice driver away too.
    headless_set_voice_driver(voice_on < 0 ? fm_on : voice_on == 1);
    if (!opl.empty()) headless_set_opl(opl.c_str());
    if (!audio_out.empty() && !headless_set_audio_out(audio_out.c_str()))
        fail("--audio-out: cannot write '" + audio_out + "'");
    // A data set named alone is an installed game's: the player's files go
    // to the host's user directory, as the windowed game keeps them.
    if (user_dir.empty() && !data_dir.empty()) {
        user_dir = host_user_dir(host_env_from_process());
        // Stopping here keeps the player's files from landing in the current directory, which is
        // what an empty user_dir would mean below.
        if (user_dir.empty()) fail("--data: no user directory ($HOME is not set); give --user-dir DIR");
    }
    // The user layer goes first, then the data layer. With --user-dir U alone the pair is U and
    // the current directory; with no directory option both are the current directory.
    headless_set_layers(user_dir.empty() ? "." : user_dir.c_str(), data_dir.empty() ? "." : data_dir.c_str());
    if (!replay_path.empty()) {
        // The journal answers every input read: there is nothing to script,
        // and the recorded session, however long, sets the pace.
        if (script_given) fail("--replay and --script exclude each other");
        if (!record_path.empty()) fail("--replay and --record exclude each other");
        std::string error;
        bool refused = false;
        // A FIFO or a device is no journal: refused before any read waits on it.
        const int fd = open_regular_file(replay_path, &error);
        if (fd < 0) {
            std::fprintf(stderr, "zeltox-headless: cannot read the journal %s: %s\n", replay_path.c_str(),
                         error.c_str());
            return 1;
        }
        // The descriptor served only as a test: journal_replay_start is given the path, not the
        // open file.
        close(fd);
        if (!journal_replay_start(replay_path, &error, &refused)) {
            std::fprintf(stderr, "zeltox-headless: %s\n", error.c_str());
            // A status of its own lets a calling script tell a refused journal from one that
            // failed otherwise.
            return refused ? JOURNAL_MISMATCH_STATUS : 1;
        }
        // A limit given with --max-ms still holds during a replay.
        if (!max_ms_given) headless_set_max_ms(UINT64_MAX);
        headless_set_replay_shots(shots_given);
        game_main();
        // The replay path ends here. Were this call to return, control would run on into the
        // script path and start a second session.
        program_exit(0);
    }
    if (script_given) {
        std::vector<uint8_t> bytes;
        std::string why;
        // Read only now, once all options have been accepted. The cap is 256 MiB, or 268435456
        // bytes.
        if (!read_regular_file(script_path, MAX_SCRIPT_BYTES, &bytes, &why))
            fail("--script: cannot read '" + script_path + "': " + why);
        script_text.assign(bytes.begin(), bytes.end());
        // The script is passed on as a C string, which ends at the first zero byte: the commands
        // after it would be dropped without a word.
        if (script_text.find('\0') != std::string::npos) fail(script_path + ": not a text file");
    }
    // Without a script the run ends at the first input read.
    if (!headless_set_script(script_text.c_str())) {
        // Names the file and line at fault. The command line itself was right, so no usage text
        // follows.
        std::fprintf(stderr, "zeltox-headless: %s:%d: %s\n", script_path.c_str(), headless_script_error_line(),
                     headless_script_error());
        return 1;
    }
    // Recording starts only after the script has been accepted, so a script with an error never
    // begins a journal.
    if (!record_path.empty()) {
        std::string error;
        if (!journal_record_start(record_path, "headless", &error)) fail(error);
    }
    game_main();
    program_exit(0);
}
