// The game's working directory as two host directories: the user layer
// (the player's own files) over the data layer (the data set, never
// written). Both backends' DOS file calls resolve names through here.
#pragma once
#include <string>

// Sets both layers; the same directory twice makes one plain directory.
// The user directory need not exist yet.
void file_layers_set(const std::string& user_dir, const std::string& data_dir);

// The two layers as set (both "." at start).
const std::string& file_layers_user_dir();
const std::string& file_layers_data_dir();

// Host path of an entry called name (matched ignoring case, the exact
// spelling first) in dir, or dir/name when there is none.
std::string file_layers_entry(const std::string& dir, const char* name);

// Host path to read a plain file name from: the user layer when it has an
// entry of that name, else the data layer. Empty when neither has one.
std::string file_layers_read_path(const char* name);

// Host path to write a plain file name to: always in the user layer, whose
// directory (and its parents) is created on first use. Empty when it
// cannot be created.
std::string file_layers_write_path(const char* name);

// Creates dir and its missing parents (mode 0755); true when dir is a
// directory afterwards.
bool file_layers_make_dirs(const std::string& dir);
