// Whole-file replacement through a temporary file and rename(2), relative
// to one open directory so every step sees the same directory.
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
        if (n <= 0) return false;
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
    if ((st.st_mode & 0222) == 0 || faccessat(dir_fd, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
    *mode = st.st_mode & 0777;
    return true;
}

bool write_through_temporary(int dir_fd, const std::string& name, const void* data, size_t count) {
    mode_t mode = 0644;
    if (!target_replaceable(dir_fd, name, &mode)) return false;
    remove_stale_temporaries(dir_fd, name);
    const std::string temp = atomic_write_temp_name(name, static_cast<long>(getpid()));
    const int fd = openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write_all(fd, static_cast<const uint8_t*>(data), count);
    ok = ok && fchmod(fd, mode) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0;
    if (!ok) {
        unlinkat(dir_fd, temp.c_str(), 0);
        return false;
    }
    // The new name must survive a power cut as well; the content is already
    // in place, so a failing directory sync does not undo the save.
    fsync(dir_fd);
    return true;
}

}  // namespace

std::string atomic_write_temp_name(const std::string& name, long pid) {
    return "." + name + ".tmp" + std::to_string(pid);
}

bool atomic_write_file(const std::string& dir, const std::string& name, const void* data, size_t count) {
    // A file-size limit must fail the save, not end the game. Set on every
    // call: whoever changed the handler since must not bring the kill back.
    signal(SIGXFSZ, SIG_IGN);
    if (name.empty() || name.find('/') != std::string::npos || (data == nullptr && count > 0)) return false;
    const int dir_fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return false;
    const bool ok = write_through_temporary(dir_fd, name, data, count);
    close(dir_fd);
    return ok;
}
