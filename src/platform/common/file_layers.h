// The game's working directory as two host directories: the user layer
// (the player's own files) over the data layer (the data set, never
// written). Both backends' DOS file calls resolve names through here.
#pragma once
#include <cstddef>
#include <string>

// Sets both layers; the same directory twice makes one plain directory.
// The user directory need not exist yet.
void file_layers_set(const std::string& user_dir, const std::string& data_dir);

// The two layers as set (both "." at start).
const std::string& file_layers_user_dir();
const std::string& file_layers_data_dir();

// The spelling an entry of dir has for name (matched ignoring case, the
// exact spelling first), or name itself when dir has none.
std::string file_layers_host_name(const std::string& dir, const char* name);

// Host path of that entry: dir/file_layers_host_name(dir, name).
std::string file_layers_entry(const std::string& dir, const char* name);

// Host path to read a plain file name from: the user layer when it has an
// entry of that name, else the data layer. Empty when neither has one.
std::string file_layers_read_path(const char* name);

// Replaces a plain file name of the user layer with these bytes, whole or
// not at all (atomic_write.h), creating the user directory and its parents
// first when missing (unless both layers are one directory, which is never
// made). False when the directory cannot be made or the write fails; a
// separate data layer is never written.
bool file_layers_write(const char* name, const void* data, size_t count);

// Creates dir and its missing parents (mode 0755); true when dir is a
// directory afterwards.
bool file_layers_make_dirs(const std::string& dir);
