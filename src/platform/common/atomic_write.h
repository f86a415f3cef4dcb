// Whole-file replacement shared by both backends: the file a save names is
// afterwards either the old content or the new, never a mix, never missing.
#pragma once
#include <cstddef>
#include <string>

// Replaces NAME in directory DIR with exactly these bytes. The bytes go to
// a temporary ".NAME.tmpPID" of the same directory, created exclusively and
// never through a symlink, synced, then renamed over NAME and the directory
// synced. Fails, leaving everything as it was, when NAME exists and is not
// a regular file (a directory, a symlink, a device), when it is read-only,
// or when any step fails, a write cut short by a file-size limit or a full
// disk included. Temporaries of NAME left by processes that are gone are
// removed first. Sets SIGXFSZ to be ignored.
bool atomic_write_file(const std::string& dir, const std::string& name, const void* data, size_t count);

// The temporary name process PID writes NAME through.
std::string atomic_write_temp_name(const std::string& name, long pid);
