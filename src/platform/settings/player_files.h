// The windowed game's own files: the settings in force and their file,
// which keeps the window's state, and F12's screenshots.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/settings/settings.h"

// The settings in force (flags over the config file), the config file's
// path (empty when there is no home) and where screenshots go.
extern Settings sdl_settings;
extern std::string sdl_config_file;
extern std::string sdl_pictures_dir;
// Appends the whole file at path to out; false when it cannot be opened
// or read. For the windowed game's own small text files.
bool sdl_read_text(const std::string& path, std::string* out);

// Writes these keys into the config file (creating it and its directory),
// keeping its other lines; a failure is reported on standard error.
void sdl_settings_save(const std::vector<std::pair<std::string, std::string>>& keys);

// F12: the page on display as PNGs (or the text screen as text) in the
// pictures directory, never replacing a file; prints the path on standard
// output and returns it ("" on failure).
std::string sdl_screenshot();
