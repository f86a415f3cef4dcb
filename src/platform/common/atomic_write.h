// Whole-file replacement shared by every program: the file a save names is
// afterwards either the old content or the new, never a mix, never missing,
// and no step ever writes through a symlink planted in its way.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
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

// Like atomic_write_file, but never replaces: false when NAME is taken,
// even by a file that appears while the bytes are written (link(2) puts
// the temporary in place). For files named after a free number.
bool atomic_create_file(const std::string& dir, const std::string& name, const void* data, size_t count);

// The temporary name process PID writes NAME through.
std::string atomic_write_temp_name(const std::string& name, long pid);

// A file a program writes by a name its user gave (the level tools' and the
// forge's outputs, the runner's shots, trace and text screen): replaced
// through atomic_write_file. A name that is a character device or a pipe,
// directly or through a symlink (/dev/null, /dev/stdout, a shell's >(...)),
// is no file to replace and is written straight. On failure *error says
// "cannot write PATH: why" and nothing was changed.
bool write_output_file(const std::string& path, const void* data, size_t count, std::string* error);

// Whether write_output_file could write path now: checked up front, so a
// long run does not end without its output. Nothing is written.
bool output_file_writable(const std::string& path);

// A file written piece by piece by name its user gave (the runner's WAV,
// a journal), by the same rules: the pieces go to the temporary, and
// output_stream_close renames it over the name. A stream that is not closed
// leaves the name as it was.
struct OutputStream {
    FILE* file = nullptr;  // write here; null when not open
    int dir_fd = -1;
    std::string path, name, temp;
    mode_t mode = 0644;
    bool direct = false;     // a device or pipe, written straight
    bool published = false;  // already renamed into place
};

// Opens a stream for path; false with *error as write_output_file says.
bool output_stream_open(OutputStream* s, const std::string& path, std::string* error);

// Puts what was written so far in place under the name at once, and keeps
// writing there: for a record that is to survive a crash of its writer.
bool output_stream_publish(OutputStream* s);

// Flushes, syncs and puts the file in place. False when any of it failed;
// then the name is as it was before the stream was opened (unless published).
bool output_stream_close(OutputStream* s);

// Closes without putting anything in place; the temporary is removed.
void output_stream_discard(OutputStream* s);
