#include "platform/settings/settings.h"

#include <cerrno>
#include <cstdlib>

namespace {

std::string trim(const std::string& s) {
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

bool parse_bool(const std::string& v, bool* out) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (v == yes) return *out = true;
    for (const char* no : {"no", "false", "off", "0"})
        if (v == no) {
            *out = false;
            return true;
        }
    return false;
}

// Digits only, inside [lo, hi].
bool parse_int(const std::string& v, int lo, int hi, int* out) {
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    const int n = std::atoi(v.c_str());
    if (n < lo || n > hi) return false;
    *out = n;
    return true;
}

// "960x720", each side 320..16384.
bool parse_size(const std::string& v, int* w, int* h) {
    const size_t x = v.find('x');
    if (x == std::string::npos) return false;
    return parse_int(v.substr(0, x), 320, 16384, w) && parse_int(v.substr(x + 1), 200, 16384, h);
}

struct Key {
    const char* name;
    const char* takes;
};

constexpr Key KEYS[] = {
    {"fullscreen", "yes or no"},    {"scale", "a whole number 1..16"}, {"window-size", "WIDTHxHEIGHT"},
    {"integer-scale", "yes or no"}, {"data", "a directory"},           {"user-dir", "a directory"},
    {"music", "yes or no"},         {"effects", "yes or no"},          {"music-volume", "0..100"},
    {"effects-volume", "0..100"},   {"renderer", "software or gpu"},   {"opl", OPL_CORE_CHOICES},
};

const Key* find_key(const std::string& name) {
    for (const Key& k : KEYS)
        if (name == k.name) return &k;
    return nullptr;
}

bool apply(Settings& s, const std::string& key, const std::string& v) {
    if (key == "fullscreen") return parse_bool(v, &s.fullscreen);
    if (key == "scale") return parse_int(v, 1, SETTINGS_MAX_SCALE, &s.scale);
    if (key == "window-size") return parse_size(v, &s.window_w, &s.window_h);
    if (key == "integer-scale") return parse_bool(v, &s.integer_scale);
    if (key == "data") return !v.empty() && (s.data_dir = v, true);
    if (key == "user-dir") return !v.empty() && (s.user_dir = v, true);
    if (key == "music") return parse_bool(v, &s.music);
    if (key == "effects") return parse_bool(v, &s.effects);
    if (key == "music-volume") return parse_int(v, 0, 100, &s.music_volume);
    if (key == "effects-volume") return parse_int(v, 0, 100, &s.effects_volume);
    if (key == "opl") return opl_core_from_name(v.c_str(), &s.opl);
    if (key == "renderer") {
        if (v == "software")
            s.renderer = RENDERER_SOFTWARE;
        else if (v == "gpu")
            s.renderer = RENDERER_GPU;
        else
            return false;
        return true;
    }
    return false;
}

}  // namespace

bool settings_set(Settings* s, const std::string& key, const std::string& value, std::string* error) {
    const Key* k = find_key(key);
    if (k == nullptr) {
        if (error != nullptr) *error = "unknown key '" + escaped(key) + "'";
        return false;
    }
    Settings next = *s;
    if (!apply(next, key, value)) {
        if (error != nullptr) *error = key + " takes " + k->takes + ", not '" + escaped(value) + "'";
        return false;
    }
    *s = next;
    return true;
}

void settings_parse_config(Settings* s, const std::string& text, const std::string& file_name,
                           std::vector<std::string>* errors) {
    size_t start = text.rfind(BYTE_ORDER_MARK, 0) == 0 ? 3 : 0;
    int line_no = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        std::string error;
        if (eq == std::string::npos)
            error = "expected 'key = value', got '" + escaped(line) + "'";
        else
            settings_set(s, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), &error);
        if (!error.empty() && errors != nullptr)
            errors->push_back(file_name + ":" + std::to_string(line_no) + ": " + error);
    }
}

SettingsAction settings_parse_args(Settings* s, int argc, const char* const* argv, std::string* error) {
    // Flags that take no value, as the key and value they stand for.
    struct Switch {
        const char* flag;
        const char* key;
        const char* value;
    };
    static constexpr Switch SWITCHES[] = {
        {"--fullscreen", "fullscreen", "yes"},       {"--window", "fullscreen", "no"},
        {"--integer-scale", "integer-scale", "yes"}, {"--no-music", "music", "no"},
        {"--no-effects", "effects", "no"},
    };
    static constexpr const char* VALUED[] = {"scale",          "data",     "user-dir", "music-volume",
                                             "effects-volume", "renderer", "opl"};
    SettingsAction action = SETTINGS_RUN;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            action = SETTINGS_HELP;
            continue;
        }
        if (arg == "--version") {
            if (action == SETTINGS_RUN) action = SETTINGS_VERSION;
            continue;
        }
        if (arg == "--print-paths") {
            if (action == SETTINGS_RUN) action = SETTINGS_PRINT_PATHS;
            continue;
        }
        // A recording is asked for per run, so it has no key in the file.
        if (arg == "--record" || arg.rfind("--record=", 0) == 0) {
            const bool inline_path = arg.size() > 8;
            if (!inline_path && (i + 1 >= argc || argv[i + 1] == nullptr)) {
                if (error != nullptr) *error = "--record needs a file";
                return SETTINGS_BAD_ARGUMENT;
            }
            s->record_path = inline_path ? arg.substr(9) : std::string(argv[++i]);
            if (s->record_path.empty()) {
                if (error != nullptr) *error = "--record needs a file";
                return SETTINGS_BAD_ARGUMENT;
            }
            continue;
        }
        bool matched = false;
        for (const Switch& sw : SWITCHES) {
            if (arg == sw.flag) {
                settings_set(s, sw.key, sw.value, nullptr);
                matched = true;
            }
        }
        if (matched) continue;
        std::string key = arg.rfind("--", 0) == 0 ? arg.substr(2) : std::string();
        std::string value;
        const size_t eq = key.find('=');
        const bool inline_value = eq != std::string::npos;
        if (inline_value) {
            value = key.substr(eq + 1);
            key.resize(eq);
        }
        bool valued = false;
        for (const char* v : VALUED) valued = valued || key == v;
        if (!valued) {
            if (error != nullptr) *error = "unknown argument '" + arg + "' (try --help)";
            return SETTINGS_BAD_ARGUMENT;
        }
        if (!inline_value) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                if (error != nullptr) *error = "--" + key + " needs a value";
                return SETTINGS_BAD_ARGUMENT;
            }
            value = argv[++i];
        }
        std::string why;
        if (!settings_set(s, key, value, &why)) {
            if (error != nullptr) *error = "--" + why;
            return SETTINGS_BAD_ARGUMENT;
        }
        // A size asked for now wins over the one remembered.
        if (key == "scale") s->window_w = s->window_h = 0;
    }
    return action;
}

std::string settings_help_text() {
    return "usage: zeltox [FLAG]...\n"
           "\n"
           "  --fullscreen           start in fullscreen\n"
           "  --window               start in a window (the default)\n"
           "  --scale N              window size as N times 320 x 240 (1..16, default 3)\n"
           "  --integer-scale        scale the picture by whole multiples only\n"
           "  --renderer NAME        software (default) or gpu\n"
           "  --data DIR             the data set's directory (default: searched, see --print-paths)\n"
           "  --user-dir DIR         where high scores and edited levels are kept\n"
           "                         (default $XDG_DATA_HOME/zeltox)\n"
           "  --no-music             play as on a PC without the music driver\n"
           "  --no-effects           play as on a PC without the effects driver\n"
           "  --music-volume N       music volume, 0..100 (default 100)\n"
           "  --effects-volume N     effects volume, 0..100 (default 100)\n"
           "  --opl NAME             the emulated FM chip: woody (default), nuked (the most\n"
           "                         exact, three times the cost), satoh or ken\n"
           "  --record FILE.zrec     journal the session, for zeltox-headless --replay\n"
           "  --print-paths          show where data is searched for and what was chosen\n"
           "  --version              show the version\n"
           "  --help                 show this text\n"
           "\n"
           "Every flag has a key in $XDG_CONFIG_HOME/zeltox/zeltox.conf (\"key = value\" lines):\n"
           "fullscreen, scale, window-size, integer-scale, renderer, data, user-dir, music, effects,\n"
           "music-volume, effects-volume, opl. Flags win over the file.\n"
           "\n"
           "Keys: Alt+Enter or F11 toggles fullscreen, F12 saves a screenshot.\n";
}

std::string settings_update_config(const std::string& text,
                                   const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<bool> written(keys.size(), false);
    std::string out;
    size_t start = text.rfind(BYTE_ORDER_MARK, 0) == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        const std::string line = trim(raw);
        const size_t eq = line.find('=');
        const std::string key =
            line.empty() || line[0] == '#' || eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
        size_t k = 0;
        while (k < keys.size() && keys[k].first != key) ++k;
        if (key.empty() || k == keys.size()) {
            out += raw + "\n";
        } else if (!written[k]) {
            out += key + " = " + keys[k].second + "\n";
            written[k] = true;
        }
    }
    for (size_t k = 0; k < keys.size(); ++k)
        if (!written[k]) out += keys[k].first + " = " + keys[k].second + "\n";
    return out;
}
