// zeltox-headless: runs the game on the headless machine, driven by a
// script, writing shots, the text screen and a trace.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/atomic_write.h"
#include "platform/common/host_paths.h"
#include "platform/common/read_file.h"
#include "platform/headless/headless.h"
#include "platform/journal/journal.h"
#include "platform/opl_core.h"
#include "platform/program.h"

namespace {

const char* const USAGE =
    "usage: zeltox-headless [--dir DIR | --data DIR [--user-dir DIR]] [--script FILE]\n"
    "         [--shots DIR] [--console FILE]\n"
    "         [--trace FILE] [--time YYYY-MM-DDTHH:MM:SS] [--env NAME=VALUE]...\n"
    "         [--fm-driver on|off] [--fm-vector N] [--free-memory N] [--max-ms N]\n"
    "         [--voice-driver on|off] [--audio-out FILE.wav] [--opl woody|nuked|satoh|ken]\n"
    "         [--record FILE.zrec | --replay FILE.zrec]\n";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "zeltox-headless: %s\n", message.c_str());
    std::fputs(USAGE, stderr);
    std::exit(1);
}

bool parse_unsigned(const char* s, int base, uint64_t max, uint64_t* value) {
    if (!s || !*s || *s == '-' || *s == '+' || *s == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s, &end, base);
    if (errno != 0 || *end != '\0' || v > max) return false;
    *value = v;
    return true;
}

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
    headless_reset();
    std::string script_path;
    bool script_given = false;
    std::string script_text;
    bool fm_on = true;
    uint8_t fm_vector = 0x80;
    int voice_on = -1;  // not given: as the FM driver
    std::string audio_out;
    std::string opl;
    std::string record_path, replay_path;
    bool max_ms_given = false;
    bool shots_given = false;
    // The files directory: --dir is both layers; without any, ".".
    std::string data_dir;
    std::string user_dir;
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        std::string value;
        const size_t eq = opt.find('=');
        if (opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt.resize(eq);
        } else if (opt.rfind("--", 0) == 0) {
            if (i + 1 >= argc) fail("option " + opt + " needs a value");
            value = argv[++i];
        } else {
            fail("unexpected argument '" + opt + "'");
        }
        if (opt == "--dir") {
            if (!is_directory(value)) fail("--dir: no directory '" + value + "'");
            data_dir = user_dir = value;
        } else if (opt == "--data") {
            if (!is_directory(value)) fail("--data: no directory '" + value + "'");
            data_dir = value;
        } else if (opt == "--user-dir") {
            if (value.empty()) fail("--user-dir: needs a directory");
            user_dir = value;
        } else if (opt == "--script") {
            if (value.empty()) fail("--script: needs a file name");
            script_path = value;
            script_given = true;
        } else if (opt == "--shots") {
            if (!is_directory(value) && ::mkdir(value.c_str(), 0755) != 0)
                fail("--shots: cannot use directory '" + value + "'");
            headless_set_shots_dir(value.c_str());
            shots_given = true;
        } else if (opt == "--console") {
            if (!value.empty() && !writable_file(value)) fail("--console: cannot write '" + value + "'");
            headless_set_console_file(value.c_str());
        } else if (opt == "--trace") {
            if (!value.empty() && !writable_file(value)) fail("--trace: cannot write '" + value + "'");
            headless_set_trace_file(value.c_str());
        } else if (opt == "--time") {
            int64_t epoch = 0;
            if (!headless_parse_time(value.c_str(), &epoch))
                fail("--time: expected YYYY-MM-DDTHH:MM:SS, got '" + value + "'");
            headless_set_start_time(epoch);
        } else if (opt == "--env") {
            const size_t at = value.find('=');
            if (at == std::string::npos || at == 0) fail("--env: expected NAME=VALUE, got '" + value + "'");
            headless_set_env(value.substr(0, at).c_str(), value.substr(at + 1).c_str());
        } else if (opt == "--fm-driver") {
            if (value == "on")
                fm_on = true;
            else if (value == "off")
                fm_on = false;
            else
                fail("--fm-driver: expected on or off, got '" + value + "'");
        } else if (opt == "--voice-driver") {
            if (value == "on")
                voice_on = 1;
            else if (value == "off")
                voice_on = 0;
            else
                fail("--voice-driver: expected on or off, got '" + value + "'");
        } else if (opt == "--audio-out") {
            if (value.empty()) fail("--audio-out: needs a file name");
            audio_out = value;
        } else if (opt == "--opl") {
            OplCore core = OPL_CORE_DEFAULT;
            if (!opl_core_from_name(value.c_str(), &core))
                fail(std::string("--opl: expected ") + OPL_CORE_CHOICES + ", got '" + value + "'");
            opl = value;
        } else if (opt == "--fm-vector") {
            uint64_t v = 0;
            const bool hex = value.rfind("0x", 0) == 0 || value.rfind("0X", 0) == 0;
            const bool ok =
                hex ? parse_unsigned(value.c_str() + 2, 16, 0xFF, &v) : parse_unsigned(value.c_str(), 10, 0xFF, &v);
            if (!ok || v < 0x80 || v > 0xBF) fail("--fm-vector: expected 0x80..0xBF, got '" + value + "'");
            fm_vector = static_cast<uint8_t>(v);
        } else if (opt == "--free-memory") {
            uint64_t v = 0;
            if (!parse_unsigned(value.c_str(), 10, 0xFFFFFFFFu, &v))
                fail("--free-memory: expected paragraphs, got '" + value + "'");
            headless_set_free_memory(static_cast<uint32_t>(v));
        } else if (opt == "--max-ms") {
            uint64_t v = 0;
            if (!parse_unsigned(value.c_str(), 10, UINT64_MAX, &v))
                fail("--max-ms: expected milliseconds, got '" + value + "'");
            headless_set_max_ms(v);
            max_ms_given = true;
        } else if (opt == "--record") {
            if (value.empty() || !writable_file(value)) fail("--record: cannot write '" + value + "'");
            record_path = value;
        } else if (opt == "--replay") {
            if (value.empty()) fail("--replay: needs a journal");
            replay_path = value;
        } else {
            fail("unknown option " + opt);
        }
    }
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
        if (user_dir.empty()) fail("--data: no user directory ($HOME is not set); give --user-dir DIR");
    }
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
            std::fprintf(stderr, "zeltox-headless: cannot read the journal %s: %s\n", replay_path.c_str(), error.c_str());
            return 1;
        }
        close(fd);
        if (!journal_replay_start(replay_path, &error, &refused)) {
            std::fprintf(stderr, "zeltox-headless: %s\n", error.c_str());
            return refused ? JOURNAL_MISMATCH_STATUS : 1;
        }
        if (!max_ms_given) headless_set_max_ms(UINT64_MAX);
        headless_set_replay_shots(shots_given);
        game_main();
        program_exit(0);
    }
    if (script_given) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_regular_file(script_path, MAX_SCRIPT_BYTES, &bytes, &why))
            fail("--script: cannot read '" + script_path + "': " + why);
        script_text.assign(bytes.begin(), bytes.end());
        if (script_text.find('\0') != std::string::npos) fail(script_path + ": not a text file");
    }
    // Without a script the run ends at the first input read.
    if (!headless_set_script(script_text.c_str())) {
        std::fprintf(stderr, "zeltox-headless: %s:%d: %s\n", script_path.c_str(), headless_script_error_line(),
                     headless_script_error());
        return 1;
    }
    if (!record_path.empty()) {
        std::string error;
        if (!journal_record_start(record_path, "headless", &error)) fail(error);
    }
    game_main();
    program_exit(0);
}
