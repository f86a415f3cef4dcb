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
// The text of the config file at path: true, *text empty, when there is
// none; false with *problem, one line naming the file and why, when one is
// there but is not read (not a regular file, larger than
// SETTINGS_MAX_FILE_BYTES, a symlink loop, a path through a file).
bool sdl_read_config(const std::string& path, std::string* text, std::string* problem);

// Writes these keys into the config file (creating it and its directory),
// keeping its other lines; a failure is reported on standard error.
void sdl_settings_save(const std::vector<std::pair<std::string, std::string>>& keys);

// F12: the page on display as PNGs (or the text screen as text) in the
// pictures directory, never replacing a file; prints the path on standard
// output and returns it ("" on failure).
std::string sdl_screenshot();
