/*
 * Turns config lines and command-line flags into Settings fields, and writes changed keys back
 * into config text. Both inputs go through one table, OPTIONS: a name finds its row, the value is
 * checked against that row, and apply stores it in the field. Whatever is applied later wins, so
 * the config text has to be parsed before the arguments for flags to override it. The help text is
 * built from the same table, while settings_update_config works on plain lines and checks no
 * values.
 */
#include "platform/settings/settings.h"

#include <iterator>

#include "platform/common/option_table.h"

namespace {

std::string trim(const std::string& s) {
    // The carriage return is in the set so that files with CR LF line ends parse like others; the
    // newline is already gone when lines are split.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A value as the messages quote it: control bytes and the backslash
// escaped, so a NUL cannot cut a message short nor a CR overwrite it.
std::string escaped(const std::string& v) {
    std::string out;
    for (const char c : v) {
        // Unsigned, since bytes of 0x80 and up may be negative as char and would then pass the <
        // 0x20 test; this way UTF-8 text goes through unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\0') {
            out += "\\0";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7F) {
            // Two digits, high half first: 0x1B becomes \x1b.
            const char* const HEX = "0123456789abcdef";
            out += "\\x";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Each value is the index of its row in OPTIONS, and the casts from row number to WindowOption
// rely on it. A new option needs its entry at the same place in both.
enum WindowOption {
    OPT_FULLSCREEN,
    OPT_WINDOW,
    OPT_SCALE,
    OPT_WINDOW_SIZE,
    OPT_INTEGER_SCALE,
    OPT_RENDERER,
    OPT_DATA,
    OPT_USER_DIR,
    OPT_NO_MUSIC,
    OPT_NO_EFFECTS,
    OPT_MUSIC_VOLUME,
    OPT_EFFECTS_VOLUME,
    OPT_OPL,
    OPT_RECORD,
    OPT_CONFIG,
    OPT_PRINT_PATHS,
    OPT_VERSION,
    OPT_HELP,
};

// In WindowOption's order. A key's first row says what it takes; a switch
// with a key stands for that key set to its word.
constexpr OptionRow OPTIONS[] = {
    {.flag = "--fullscreen", .key = "fullscreen", .words = "yes", .help = "start in fullscreen"},
    {.flag = "--window", .key = "fullscreen", .words = "no", .help = "start in a window (the default)"},
    {.flag = "--scale",
     .key = "scale",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 1,
     .max = SETTINGS_MAX_SCALE,
     .fallback = "3",
     .help = "window size as N times 320 x 240"},
    {.key = "window-size",
     .kind = OPTION_SIZE,
     .min = SETTINGS_MIN_WIDTH,
     .max = 16384,
     .min_height = SETTINGS_MIN_HEIGHT,
     .help = "the window's size, written back when the player resizes it"},
    {.flag = "--integer-scale",
     .key = "integer-scale",
     .words = "yes",
     .help = "scale the picture by whole multiples only"},
    {.flag = "--renderer",
     .key = "renderer",
     .kind = OPTION_CHOICE,
     .value_name = "NAME",
     .words = "software|gpu",
     .fallback = "software",
     .help = "draw on the CPU or through an accelerated renderer"},
    {.flag = "--data",
     .key = "data",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .takes = "a directory",
     .help = "the data set's directory (default: searched, see --print-paths)"},
    {.flag = "--user-dir",
     .key = "user-dir",
     .kind = OPTION_TEXT,
     .value_name = "DIR",
     .takes = "a directory",
     .fallback = "$XDG_DATA_HOME/zeltox",
     .help = "where high scores and edited levels are kept"},
    {.flag = "--no-music", .key = "music", .words = "no", .help = "play as on a PC without the music driver"},
    {.flag = "--no-effects", .key = "effects", .words = "no", .help = "play as on a PC without the effects driver"},
    {.flag = "--music-volume",
     .key = "music-volume",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0,
     .max = 100,
     .fallback = "100",
     .help = "music volume"},
    {.flag = "--effects-volume",
     .key = "effects-volume",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0,
     .max = 100,
     .fallback = "100",
     .help = "effects volume"},
    // In OPL_CORE_NAMES' order: the word's index is the core.
    {.flag = "--opl",
     .key = "opl",
     .kind = OPTION_CHOICE,
     .value_name = "NAME",
     .words = "woody|nuked|satoh|ken|lean",
     .fallback = "lean",
     .help = "the emulated FM chip; nuked is the most exact, at six times the cost"},
    // Asked for per run, so neither has a key.
    {.flag = "--record",
     .kind = OPTION_TEXT,
     .value_name = "FILE.zrec",
     .takes = "a file",
     .help = "journal the session, for zeltox-headless --replay"},
    {.flag = "--config",
     .kind = OPTION_TEXT,
     .value_name = "FILE",
     .takes = "a file",
     .help = "read the settings from FILE and write them back there"},
    {.flag = "--print-paths", .help = "show where data is searched for, what was chosen, and the files used"},
    {.flag = "--version", .help = "show the version"},
    {.flag = "--help", .alias = "-h", .help = "show this text"},
};

// Sets the key whose first row is key_row. False when the value, though of
// the right form, is no good (an empty directory).
bool apply(Settings& s, int key_row, const OptionValue& v) {
    const bool yes = v.number != 0;
    const int n = static_cast<int>(v.number);
    // Only a key's first row gets here. --window shares the key of --fullscreen, so it arrives as
    // OPT_FULLSCREEN with a number of 0, and --no-music sets music to false in the same way.
    switch (static_cast<WindowOption>(key_row)) {
    case OPT_FULLSCREEN: s.fullscreen = yes; return true;
    case OPT_SCALE: s.scale = n; return true;
    case OPT_WINDOW_SIZE:
        s.window_w = n;
        s.window_h = static_cast<int>(v.number2);
        return true;
    case OPT_INTEGER_SCALE: s.integer_scale = yes; return true;
    case OPT_RENDERER: s.renderer = v.number == 0 ? RENDERER_SOFTWARE : RENDERER_GPU; return true;
    // The comma expression assigns and then yields true; an empty text stops at the && and leaves
    // the field alone.
    case OPT_DATA: return !v.text.empty() && (s.data_dir = v.text, true);
    case OPT_USER_DIR: return !v.text.empty() && (s.user_dir = v.text, true);
    case OPT_NO_MUSIC: s.music = yes; return true;
    case OPT_NO_EFFECTS: s.effects = yes; return true;
    case OPT_MUSIC_VOLUME: s.music_volume = n; return true;
    case OPT_EFFECTS_VOLUME: s.effects_volume = n; return true;
    case OPT_OPL: s.opl = static_cast<OplCore>(v.number); return true;
    // Reached for rows that have no key or are not their key's first.
    default: return false;
    }
}

// The key's first row, where its kind and range are.
int key_row(const std::string& key) {
    const OptionRow* row = option_for_key(OPTIONS, key);
    // The distance from the table's start is the row number, and so the WindowOption; -1 stands
    // for an unknown key.
    return row != nullptr ? static_cast<int>(row - OPTIONS) : -1;
}

// The name is passed apart from the row, so a message can quote the key or the flag as the user
// wrote it.
std::string takes_message(const std::string& name, int row, const std::string& value) {
    return name + " takes " + option_takes(OPTIONS[row]) + ", not '" + escaped(value) + "'";
}

}  // namespace

bool settings_set(Settings* s, const std::string& key, const std::string& value, std::string* error) {
    const int row = key_row(key);
    if (row < 0) {
        if (error != nullptr) *error = "unknown key '" + escaped(key) + "'";
        return false;
    }
    // Works on a copy and stores it only once the value has passed both checks, which keeps *s
    // whole on failure.
    Settings next = *s;
    OptionValue v;
    if (!option_check(OPTIONS[row], value, &v) || !apply(next, row, v)) {
        if (error != nullptr) *error = takes_message(key, row, value);
        return false;
    }
    *s = next;
    return true;
}

void settings_parse_config(Settings* s, const std::string& text, const std::string& file_name,
                           std::vector<std::string>* errors) {
    // rfind with position 0 looks at the very start only. The mark is three bytes long and would
    // otherwise become part of the first key.
    size_t start = text.rfind(BYTE_ORDER_MARK, 0) == 0 ? 3 : 0;
    int line_no = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline; start then ends up past the size and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number in a message matches
        // the one an editor shows.
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so a value may hold more of them: "data = /a=b" gives the key
        // data and the value /a=b.
        const size_t eq = line.find('=');
        // Fresh for each line; settings_set fills it only on failure, so text in it is the sign of
        // a bad line.
        std::string error;
        if (eq == std::string::npos)
            error = "expected 'key = value', got '" + escaped(line) + "'";
        else
            settings_set(s, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), &error);
        if (!error.empty() && errors != nullptr)
            errors->push_back(file_name + ":" + std::to_string(line_no) + ": " + error);
    }
}

// Works on *s directly: when a later argument is bad, the flags before it have already been
// applied, so a caller should not use s after SETTINGS_BAD_ARGUMENT.
SettingsAction settings_parse_args(Settings* s, int argc, const char* const* argv, std::string* error) {
    const OptionParse p = options_parse(OPTIONS, argc, argv, 1);
    const auto bad = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return SETTINGS_BAD_ARGUMENT;
    };
    SettingsAction action = SETTINGS_RUN;
    // In command-line order, as far as the first fault.
    for (const OptionHit& hit : p.hits) {
        // Parsing has already gone over the arguments, but a hit may still turn out bad here.
        // Stopping at the fault's position makes the message name the leftmost problem.
        if (p.fault != OPTION_OK && p.fault_at < hit.at) break;
        const std::string& value = hit.value.text;
        // A hit without a row is a word that belongs to no flag.
        if (hit.row < 0) return bad("unknown argument '" + value + "' (try --help)");
        const OptionRow& row = OPTIONS[hit.row];
        switch (static_cast<WindowOption>(hit.row)) {
        // Help wins over the other two wherever it stands; of --version and --print-paths the
        // first one stays. The loop goes on in each case, so a bad argument after --help is still
        // reported.
        case OPT_HELP: action = SETTINGS_HELP; continue;
        case OPT_VERSION:
            if (action == SETTINGS_RUN) action = SETTINGS_VERSION;
            continue;
        case OPT_PRINT_PATHS:
            if (action == SETTINGS_RUN) action = SETTINGS_PRINT_PATHS;
            continue;
        case OPT_RECORD:
        case OPT_CONFIG:
            // These two have no key and so skip apply, which means the check for an empty value
            // has to be made here.
            if (value.empty()) return bad(std::string(row.flag) + " needs " + option_takes(row));
            (hit.row == OPT_RECORD ? s->record_path : s->config_file) = value;
            continue;
        default: break;
        }
        // The rows without a key have all been dealt with above, so row.key is not null. Mapping
        // to the key's first row lets --window and --fullscreen share one case in apply.
        const int key = key_row(row.key);
        if (!apply(*s, key, hit.value)) return bad(takes_message(row.flag, hit.row, value));
        // A size asked for now wins over the one remembered.
        if (key == OPT_SCALE) s->window_w = s->window_h = 0;
    }
    switch (p.fault) {
    case OPTION_OK: return action;
    case OPTION_NO_VALUE: {
        // Text options can say what they want, such as "a directory"; the other kinds just ask for
        // a value.
        const OptionRow& row = OPTIONS[p.fault_row];
        return bad(p.fault_name + " needs " + (row.kind == OPTION_TEXT ? option_takes(row) : "a value"));
    }
    case OPTION_BAD_VALUE: return bad(takes_message(p.fault_name, p.fault_row, p.fault_value));
    // A value given to a switch is reported like an unknown argument, with the whole word quoted.
    case OPTION_UNKNOWN:
    case OPTION_VALUE_TO_SWITCH: break;
    }
    return bad("unknown argument '" + p.fault_word + "' (try --help)");
}

std::string settings_help_text() {
    std::string keys;
    for (size_t r = 0; r < std::size(OPTIONS); ++r) {
        const OptionRow& row = OPTIONS[r];
        // Lists each key once, at its first row, and passes over flags that have no key.
        if (row.key == nullptr || key_row(row.key) != static_cast<int>(r)) continue;
        std::string flags;
        for (const OptionRow& f : OPTIONS) {
            // Gathers the flags of all rows with this key. Switches also show the word they stand
            // for, so fullscreen gets "--fullscreen: yes, --window: no".
            if (f.flag == nullptr || f.key == nullptr || std::string(f.key) != row.key) continue;
            flags += (flags.empty() ? "" : ", ") + std::string(f.flag);
            if (f.kind == OPTION_SWITCH) flags += std::string(": ") + f.words;
        }
        keys += "  " + std::string(row.key) + " = " + option_takes(row);
        // A key without a flag, such as window-size, is not explained by a flag's entry, so its
        // own help goes on the line below.
        keys += flags.empty() ? "\n      " + std::string(row.help) + "\n" : " (" + flags + ")\n";
    }
    return "usage: zeltox [FLAG]...\n\n" + options_help(OPTIONS) +
           "\n"
           "Settings: $XDG_CONFIG_HOME/zeltox/zeltox.conf, or the FILE of --config; one\n"
           "\"key = value\" a line, # starts a comment; flags win over the file. The keys:\n" +
           keys +
           "\n"
           "Keys: Alt+Enter or F11 toggles fullscreen, F12 saves a screenshot.\n";
}

std::string settings_update_config(const std::string& text,
                                   const std::vector<std::pair<std::string, std::string>>& keys) {
    // Marks which entries of keys have found their line. Each name should be in keys once: the
    // search below stops at the first match, so a second entry of that name would be appended at
    // the end.
    std::vector<bool> written(keys.size(), false);
    std::string out;
    // The mark is skipped and not written back.
    size_t start = text.rfind(BYTE_ORDER_MARK, 0) == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        const std::string line = trim(raw);
        const size_t eq = line.find('=');
        // An empty key marks a line to copy: blank, comment, or without '='.
        const std::string key =
            line.empty() || line[0] == '#' || eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
        size_t k = 0;
        while (k < keys.size() && keys[k].first != key) ++k;
        if (key.empty() || k == keys.size()) {
            // The untrimmed line goes out, so indentation and a CR survive; a last line without a
            // newline gains one.
            out += raw + "\n";
        } else if (!written[k]) {
            // Later lines of the same key fall through and vanish. The parser lets the last line
            // win, so one left behind would override the new value: with scale set to 3, "scale =
            // 2" and "scale = 4" become the single line "scale = 3".
            out += key + " = " + keys[k].second + "\n";
            written[k] = true;
        }
    }
    // Keys the text did not have follow in the caller's order; with empty text this writes the
    // whole file.
    for (size_t k = 0; k < keys.size(); ++k)
        if (!written[k]) out += keys[k].first + " = " + keys[k].second + "\n";
    return out;
}
