/*
 * Resolves the game's file names, ignoring case, to host files in two directories held in a pair
 * of strings shared by the functions here. A read tries the user directory, then the data
 * directory, and takes the exact spelling in a directory before scanning it for another. A write
 * goes to the user directory alone and reuses the spelling found there, so saving under another
 * case replaces the same file. Until file_layers_set is called, both directories are the working
 * directory.
 */
#include "platform/common/file_layers.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/common/atomic_write.h"

namespace {

std::string user_layer = ".";
std::string data_layer = ".";

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// lstat does not follow links, so a dangling symlink still counts as an entry; is_dir does follow
// them.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir matching name ignoring case; empty when there is none.
std::string case_blind_entry(const std::string& dir, const char* name) {
    std::string found;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, name) == 0) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return found;
}

}  // namespace

void file_layers_set(const std::string& user_dir, const std::string& data_dir) {
    user_layer = user_dir.empty() ? "." : user_dir;
    data_layer = data_dir.empty() ? "." : data_dir;
}

const std::string& file_layers_user_dir() { return user_layer; }

const std::string& file_layers_data_dir() { return data_layer; }

std::string file_layers_host_name(const std::string& dir, const char* name) {
    if (exists(join(dir, name))) return name;
    const std::string other = case_blind_entry(dir, name);
    return other.empty() ? std::string(name) : other;
}

std::string file_layers_entry(const std::string& dir, const char* name) {
    return join(dir, file_layers_host_name(dir, name));
}

std::string file_layers_read_path(const char* name) {
    if (name == nullptr || name[0] == '\0') return {};
    for (const std::string* dir : {&user_layer, &data_layer}) {
        const std::string path = file_layers_entry(*dir, name);
        // file_layers_entry returns a path even when nothing matched, so this test decides whether
        // the layer has the name.
        if (exists(path)) return path;
    }
    return {};
}

bool file_layers_write(const char* name, const void* data, size_t count) {
    if (name == nullptr || name[0] == '\0') return false;
    // One directory for both layers is a plain working directory: it is
    // there or the write fails, as it always did.
    if (user_layer != data_layer && !file_layers_make_dirs(user_layer)) return false;
    return atomic_write_file(user_layer, file_layers_host_name(user_layer, name), data, count);
}

bool file_layers_make_dirs(const std::string& dir) {
    if (dir.empty() || is_dir(dir)) return true;
    // Starting at the second-last character skips a trailing slash: for "a/b/" the search starts
    // at b and finds index 1, so the parent is "a".
    const size_t slash = dir.find_last_of('/', dir.size() >= 2 ? dir.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0 && !file_layers_make_dirs(dir.substr(0, slash))) return false;
    // EEXIST may mean a directory made meanwhile or a plain file; the is_dir call tells them
    // apart.
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return is_dir(dir);
}
