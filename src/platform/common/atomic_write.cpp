// Whole-file replacement through a temporary file and rename(2), relative
// to one open directory so every step sees the same directory; the outputs
// named by a user go the same way.
#include "platform/common/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Another process of ours may be writing the same name right now: only
// temporaries whose writer is gone (or whose pid is ours, as we are not
// writing) are stale.
bool writer_gone(long pid) {
    if (pid <= 0 || pid == static_cast<long>(getpid())) return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The pid of a name ".NAME.tmpPID", or -1 when it is not one of ours.
long temp_pid(const char* entry, const std::string& prefix) {
    if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return -1;
    const char* digits = entry + prefix.size();
    if (*digits == 0 || std::strlen(digits) > 10) return -1;
    long pid = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        pid = pid * 10 + (*p - '0');
    }
    return pid;
}

void remove_stale_temporaries(int dir_fd, const std::string& name) {
    const int scan_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan_fd < 0) return;
    DIR* scan = fdopendir(scan_fd);
    if (scan == nullptr) {
        close(scan_fd);
        return;
    }
    const std::string prefix = "." + name + ".tmp";
    while (const dirent* e = readdir(scan)) {
        const long pid = temp_pid(e->d_name, prefix);
        // unlinkat removes a planted symlink itself, never what it points to.
        if (pid >= 0 && writer_gone(pid)) unlinkat(dir_fd, e->d_name, 0);
    }
    closedir(scan);
}

bool write_all(int fd, const uint8_t* p, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Whether NAME may be replaced, and the mode the new file gets. Root may
// write anything, so a file without any write bit counts as read-only too:
// a player who made it so wants it kept.
bool target_replaceable(int dir_fd, const std::string& name, mode_t* mode) {
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        *mode = 0644;
        return errno == ENOENT;
    }
    if (!S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & 0222) == 0 || faccessat(dir_fd, name.c_str(), W_OK, AT_EACCESS) != 0) {
        errno = EACCES;
        return false;
    }
    *mode = st.st_mode & 0777;
    return true;
}

// This process's temporary for NAME, created exclusively and never through
// a symlink; -1 when that fails.
int create_temporary(int dir_fd, const std::string& name) {
    remove_stale_temporaries(dir_fd, name);
    const std::string temp = atomic_write_temp_name(name, static_cast<long>(getpid()));
    return openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The temporary's content made durable with its final mode; closes fd.
bool finish_temporary(int fd, mode_t mode) {
    bool ok = fchmod(fd, mode) == 0;
    ok = ok && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// How the new name is put in place: over the old one, or only where none is.
enum Placing { PLACE_REPLACE, PLACE_CREATE };

bool place_temporary(int dir_fd, const std::string& temp, const std::string& name, Placing placing) {
    if (placing == PLACE_REPLACE) return renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0;
    const bool linked = linkat(dir_fd, temp.c_str(), dir_fd, name.c_str(), 0) == 0;
    const int saved = errno;
    unlinkat(dir_fd, temp.c_str(), 0);
    errno = saved;
    return linked;
}

bool write_through_temporary(int dir_fd, const std::string& name, const void* data, size_t count,
                             Placing placing) {
    mode_t mode = 0644;
    if (placing == PLACE_REPLACE && !target_replaceable(dir_fd, name, &mode)) return false;
    const std::string temp = atomic_write_temp_name(name, static_cast<long>(getpid()));
    const int fd = create_temporary(dir_fd, name);
    if (fd < 0) return false;
    bool ok = write_all(fd, static_cast<const uint8_t*>(data), count);
    ok = finish_temporary(fd, mode) && ok;
    ok = ok && place_temporary(dir_fd, temp, name, placing);
    if (!ok) {
        const int saved = errno;
        unlinkat(dir_fd, temp.c_str(), 0);
        errno = saved;
        return false;
    }
    // The new name must survive a power cut as well; the content is already
    // in place, so a failing directory sync does not undo the save.
    fsync(dir_fd);
    return true;
}

bool write_in_dir(const std::string& dir, const std::string& name, const void* data, size_t count, Placing placing) {
    // A file-size limit must fail the save, not end the game. Set on every
    // call: whoever changed the handler since must not bring the kill back.
    signal(SIGXFSZ, SIG_IGN);
    if (name.empty() || name.find('/') != std::string::npos || (data == nullptr && count > 0)) {
        errno = EINVAL;
        return false;
    }
    const int dir_fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return false;
    const bool ok = write_through_temporary(dir_fd, name, data, count, placing);
    const int saved = errno;
    close(dir_fd);
    errno = saved;
    return ok;
}

// What a name a user gave for an output is.
enum OutputKind { OUTPUT_FILE, OUTPUT_DIRECT, OUTPUT_REFUSED };

OutputKind output_kind(const std::string& path, std::string* why) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return OUTPUT_FILE;  // missing, or the write says why
    if (S_ISREG(st.st_mode)) return OUTPUT_FILE;
    const bool link = S_ISLNK(st.st_mode);
    if (link && stat(path.c_str(), &st) != 0) {
        *why = "a symlink that leads nowhere (not written through)";
        return OUTPUT_REFUSED;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OUTPUT_DIRECT;
    *why = link ? "a symlink (not written through)" : S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
    return OUTPUT_REFUSED;
}

void split_path(const std::string& path, std::string* dir, std::string* name) {
    const size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cannot_write(const std::string& path, const std::string& why) { return "cannot write " + path + ": " + why; }

// The reason for the errno a failed write left.
std::string errno_reason(int error) {
    if (error == EACCES) return "read-only or not allowed";
    return std::strerror(error != 0 ? error : EIO);
}

}  // namespace

std::string atomic_write_temp_name(const std::string& name, long pid) {
    return "." + name + ".tmp" + std::to_string(pid);
}

bool atomic_write_file(const std::string& dir, const std::string& name, const void* data, size_t count) {
    return write_in_dir(dir, name, data, count, PLACE_REPLACE);
}

bool atomic_create_file(const std::string& dir, const std::string& name, const void* data, size_t count) {
    return write_in_dir(dir, name, data, count, PLACE_CREATE);
}

bool write_output_file(const std::string& path, const void* data, size_t count, std::string* error) {
    std::string why;
    const OutputKind kind = path.empty() ? OUTPUT_REFUSED : output_kind(path, &why);
    if (path.empty()) why = "no name";
    if (kind == OUTPUT_DIRECT) {
        signal(SIGXFSZ, SIG_IGN);
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        bool ok = fd >= 0 && write_all(fd, static_cast<const uint8_t*>(data), count);
        const int saved = errno;
        if (fd >= 0) ok = close(fd) == 0 && ok;
        if (ok) return true;
        why = errno_reason(saved);
    } else if (kind == OUTPUT_FILE) {
        std::string dir, name;
        split_path(path, &dir, &name);
        errno = 0;
        if (atomic_write_file(dir, name, data, count)) return true;
        why = name.empty() ? "a directory" : errno_reason(errno);
    }
    if (error != nullptr) *error = cannot_write(path, why);
    return false;
}

bool output_file_writable(const std::string& path) {
    std::string why;
    switch (path.empty() ? OUTPUT_REFUSED : output_kind(path, &why)) {
    case OUTPUT_DIRECT: return access(path.c_str(), W_OK) == 0;
    case OUTPUT_REFUSED: return false;
    case OUTPUT_FILE: break;
    }
    std::string dir, name;
    split_path(path, &dir, &name);
    struct stat st;
    if (name.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), W_OK) != 0)
        return false;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

bool output_stream_open(OutputStream* s, const std::string& path, std::string* error) {
    *s = OutputStream{};
    s->path = path;
    std::string why;
    const OutputKind kind = path.empty() ? OUTPUT_REFUSED : output_kind(path, &why);
    if (path.empty()) why = "no name";
    signal(SIGXFSZ, SIG_IGN);
    if (kind == OUTPUT_DIRECT) {
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        s->file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (s->file != nullptr) {
            s->direct = true;
            return true;
        }
        why = errno_reason(errno);
        if (fd >= 0) close(fd);
    } else if (kind == OUTPUT_FILE) {
        std::string dir;
        split_path(path, &dir, &s->name);
        s->temp = atomic_write_temp_name(s->name, static_cast<long>(getpid()));
        s->dir_fd = s->name.empty() ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int fd = s->dir_fd >= 0 && target_replaceable(s->dir_fd, s->name, &s->mode)
                           ? create_temporary(s->dir_fd, s->name)
                           : -1;
        s->file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (s->file != nullptr) return true;
        why = s->name.empty() ? "a directory" : errno_reason(errno);
        if (fd >= 0) close(fd);
        if (s->dir_fd >= 0) {
            if (fd >= 0) unlinkat(s->dir_fd, s->temp.c_str(), 0);
            close(s->dir_fd);
        }
        s->dir_fd = -1;
    }
    if (error != nullptr) *error = cannot_write(path, why);
    return false;
}

bool output_stream_publish(OutputStream* s) {
    if (s->file == nullptr || s->direct || s->published) return s->file != nullptr;
    const int fd = fileno(s->file);
    bool ok = fflush(s->file) == 0 && ferror(s->file) == 0 && fchmod(fd, s->mode) == 0 && fsync(fd) == 0;
    ok = ok && place_temporary(s->dir_fd, s->temp, s->name, PLACE_REPLACE);
    if (!ok) return false;
    fsync(s->dir_fd);
    s->published = true;
    return true;
}

bool output_stream_close(OutputStream* s) {
    if (s->file == nullptr) return false;
    if (s->direct) {
        const bool ok = ferror(s->file) == 0 && fclose(s->file) == 0;
        s->file = nullptr;
        return ok;
    }
    const int fd = fileno(s->file);
    bool ok = fflush(s->file) == 0 && ferror(s->file) == 0 && fchmod(fd, s->mode) == 0 && fsync(fd) == 0;
    ok = fclose(s->file) == 0 && ok;
    s->file = nullptr;
    if (!s->published) {
        ok = ok && place_temporary(s->dir_fd, s->temp, s->name, PLACE_REPLACE);
        if (!ok) unlinkat(s->dir_fd, s->temp.c_str(), 0);
    }
    if (ok) fsync(s->dir_fd);
    close(s->dir_fd);
    s->dir_fd = -1;
    return ok;
}

void output_stream_discard(OutputStream* s) {
    if (s->file == nullptr) return;
    fclose(s->file);
    s->file = nullptr;
    if (!s->direct && !s->published) unlinkat(s->dir_fd, s->temp.c_str(), 0);
    if (s->dir_fd >= 0) close(s->dir_fd);
    s->dir_fd = -1;
}
