// The windowed game's settings: command-line flags over the keys of
// zeltox.conf over the defaults. No SDL types, so parsing and saving can be
// tested on their own.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/opl_core.h"

enum RendererChoice {
    RENDERER_SOFTWARE,  // the window surface, drawn by the CPU; never loads GL
    RENDERER_GPU,       // an accelerated SDL renderer
};

struct Settings {
    bool fullscreen = false;
    int scale = 3;                   // initial window size as a multiple of 320 x 240
    int window_w = 0, window_h = 0;  // a remembered window size; 0 when none
    bool integer_scale = false;
    std::string data_dir;  // empty: search
    std::string user_dir;  // empty: the XDG default
    bool music = true;
    bool effects = true;
    int music_volume = 100;
    int effects_volume = 100;
    RendererChoice renderer = RENDERER_SOFTWARE;
    OplCore opl = OPL_CORE_DEFAULT;  // the emulated chip the music plays on
    std::string record_path;  // --record FILE: journal the session (never a config key)
    std::string config_file;  // --config FILE: the settings file to read and write; empty: the XDG one
};

constexpr int SETTINGS_MAX_SCALE = 16;
// The smallest window, and so the smallest window-size the file may hold.
constexpr int SETTINGS_MIN_WIDTH = 320;
constexpr int SETTINGS_MIN_HEIGHT = 240;
// A zeltox.conf larger than this is not read: a few dozen lines are all
// there can be.
constexpr size_t SETTINGS_MAX_FILE_BYTES = 1 << 20;

// Sets one key from its text value. Returns false, with a message naming
// the key and saying what it takes, when the key is unknown or the value
// bad; s is then unchanged.
bool settings_set(Settings* s, const std::string& key, const std::string& value, std::string* error);

// Applies the lines of a zeltox.conf: "key = value", blank lines and lines
// starting with '#' skipped, a UTF-8 byte-order mark at the start too.
// Each bad line adds "FILE:LINE: message" to errors and is skipped; the
// good ones still apply. What the file says is quoted escaped in the
// messages (a NUL as \0, a CR as \r, other control bytes as \xNN).
void settings_parse_config(Settings* s, const std::string& text, const std::string& file_name,
                           std::vector<std::string>* errors);

enum SettingsAction {
    SETTINGS_RUN,
    SETTINGS_HELP,
    SETTINGS_VERSION,
    SETTINGS_PRINT_PATHS,
    SETTINGS_BAD_ARGUMENT,
};

// Applies the command line (argv[0] skipped) over s. Flags take their
// value as the next argument or after '='. On SETTINGS_BAD_ARGUMENT,
// error says which argument and why.
SettingsAction settings_parse_args(Settings* s, int argc, const char* const* argv, std::string* error);

// The text of --help: every flag, the config file and its keys.
std::string settings_help_text();

// The config text with each key set to its value: the first line of that
// key rewritten in place, its other lines dropped, missing keys appended.
// Comments and other keys are kept as they are.
std::string settings_update_config(const std::string& text,
                                   const std::vector<std::pair<std::string, std::string>>& keys);
