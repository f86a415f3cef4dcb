/*
 * Works out where the player's files, settings and pictures go and which directory holds the data
 * set. host_env_from_process takes a snapshot of the environment, and the path functions work from
 * that snapshot, with xdg_base settling the base directories. host_data_candidates turns it into
 * an ordered list, host_choose_data_dir picks the first entry that holds a marker file, and
 * host_missing_data_files then checks the layers for a whole set. Paths come back as strings,
 * empty when no base is known; nothing here creates a directory or writes a file.
 */
#include "platform/common/host_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/common/file_layers.h"

namespace {

// Files every data set made by the forge has; any one marks a data set.
constexpr const char* DATA_SET_MARKERS[] = {"Z88.FNT", "ZARORI0.PIC", "ZARORI0.PAL", "VIDUVI.LEV", "SCT.DAT"};

// Every file of a whole data set the game reads. The high-score table is
// not among them: it is the player's file, and a game without one is a
// game with no scores yet.
constexpr const char* DATA_SET_FILES[] = {
    "ZARORI0.PIC", "ZARORI1.PIC",  "ZARORI3.PIC",  "ZARORI4.PIC",  "ZARORI6.PIC",  "ZARORI7.PIC", "ZARORI8.PIC",
    "ZARORI9.PIC", "ZARORI10.PIC", "ZARORI11.PIC", "ZARORI12.PIC", "ZARORI13.PIC", "ZARORI0.PAL", "Z88.FNT",
    "VIDUVI.LEV",  "REZIRA2.PCC",  "REZIRA3.PCC",  "REZIRA4.PCC",  "ZELO1.MSD",    "ZELO2.MSD",   "ZELO3.MSD",
    "ZELO4.MSD",   "S1.VOC",       "S2.VOC",       "S3.VOC",       "SCT.DAT",
};

std::string env_or_empty(const char* name) {
    // getenv gives null for an unset variable, which a std::string must not be built from. Unset
    // and set-but-empty look the same from here on.
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// A base directory from an XDG variable; relative values are invalid and
// ignored, as the XDG rules say.
std::string xdg_base(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && value[0] == '/') return value;
    // Without this an empty home would give "/.config", a path at the root. Callers take the empty
    // result as "no such place".
    if (home.empty()) return {};
    return home + "/" + fallback;
}

bool is_regular(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts, while a directory with a
    // marker's name does not.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// XDG_PICTURES_DIR="$HOME/Bilder" from user-dirs.dirs; empty when absent.
std::string pictures_from_user_dirs(const HostEnv& env) {
    const std::string config = xdg_base(env.xdg_config_home, env.home, ".config");
    if (config.empty()) return {};
    // When the file is absent the stream fails to open, the first getline is false and the loop is
    // skipped.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The key must start the line, so indented and commented lines are passed over. The size
        // test makes sure that the closing quote is not the opening one: a line that stops right
        // after the key's quote would make the length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home "/home/u", "$HOME/Bilder" becomes "/home/u/Bilder"; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = env.home + value.substr(5);
        // The first absolute value wins. A relative one does not end the scan, so a later line can
        // still supply the directory.
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

HostEnv host_env_from_process() {
    HostEnv env;
    env.home = env_or_empty("HOME");
    env.xdg_data_home = env_or_empty("XDG_DATA_HOME");
    env.xdg_data_dirs = env_or_empty("XDG_DATA_DIRS");
    env.xdg_config_home = env_or_empty("XDG_CONFIG_HOME");
    env.xdg_pictures_dir = env_or_empty("XDG_PICTURES_DIR");
    env.zeltox_data = env_or_empty("ZELTOX_DATA");
    return env;
}

std::string host_user_dir(const HostEnv& env) {
    // Empty when XDG_DATA_HOME is not absolute and home is empty, so callers must check before
    // adding a file name.
    const std::string base = xdg_base(env.xdg_data_home, env.home, ".local/share");
    return base.empty() ? std::string() : base + "/zeltox";
}

std::string host_config_file(const HostEnv& env) {
    const std::string base = xdg_base(env.xdg_config_home, env.home, ".config");
    return base.empty() ? std::string() : base + "/zeltox/zeltox.conf";
}

std::string host_pictures_dir(const HostEnv& env, const std::string& user_dir) {
    // user-dirs.dirs is read only when the variable is empty or relative.
    std::string base = !env.xdg_pictures_dir.empty() && env.xdg_pictures_dir[0] == '/' ? env.xdg_pictures_dir
                                                                                       : pictures_from_user_dirs(env);
    // user_dir is returned as it is, with no "/zeltox" added.
    return base.empty() ? user_dir : base + "/zeltox";
}

std::vector<DataCandidate> host_data_candidates(const std::string& flag_dir, const HostEnv& env,
                                                const std::string& exe_dir) {
    // The flag beats the variable. Either one returns a list of one, so a named directory without
    // a data set is not quietly replaced by an installed one.
    if (!flag_dir.empty()) return {{flag_dir, "--data"}};
    if (!env.zeltox_data.empty()) return {{env.zeltox_data, "$ZELTOX_DATA"}};
    std::vector<DataCandidate> list;
    if (!exe_dir.empty()) list.push_back({exe_dir + "/data", "beside the binary"});
    const std::string data_home = xdg_base(env.xdg_data_home, env.home, ".local/share");
    if (!data_home.empty()) list.push_back({data_home + "/zeltox/data", "$XDG_DATA_HOME"});
    const std::string dirs = env.xdg_data_dirs.empty() ? "/usr/local/share:/usr/share" : env.xdg_data_dirs;
    size_t start = 0;
    // Splits at colons. "/a/:/b" gives "/a/", trimmed to "/a", then "/b"; after the last piece end
    // is dirs.size(), so start becomes one more than that and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string entry = dirs.substr(start, end - start);
        while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
        // Empty and relative pieces are dropped. The trimming above stops at one character, so an
        // entry of "/" is not emptied and lost here.
        if (!entry.empty() && entry[0] == '/') list.push_back({entry + "/zeltox", "$XDG_DATA_DIRS"});
        start = end + 1;
    }
    return list;
}

bool host_holds_data_set(const std::string& dir) {
    // One marker is enough, so an incomplete set is still chosen and its gaps can be reported by
    // host_missing_data_files.
    for (const char* name : DATA_SET_MARKERS)
        if (is_regular(file_layers_entry(dir, name))) return true;
    return false;
}

// List order decides, not completeness: an earlier directory with one marker beats a later one
// with the whole set.
int host_choose_data_dir(const std::vector<DataCandidate>& candidates) {
    for (size_t i = 0; i < candidates.size(); ++i)
        if (host_holds_data_set(candidates[i].dir)) return static_cast<int>(i);
    return -1;
}

std::string host_no_data_message(const std::vector<DataCandidate>& candidates) {
    std::string where;
    for (const DataCandidate& c : candidates) {
        if (!where.empty()) where += ", ";
        where += c.dir + " (" + c.origin + ")";
    }
    if (where.empty()) where = "nowhere ($HOME is not set)";
    return "no data set found: looked for Z88.FNT, ZARORI0.PIC, VIDUVI.LEV or SCT.DAT in " + where +
           "; make one with \"zeltox-forge DIR\" and start \"zeltox --data DIR\"";
}

std::vector<std::string> host_missing_data_files(const std::string& user_dir, const std::string& data_dir) {
    std::vector<std::string> missing;
    // A file counts as missing only when both layers lack it, so a copy in the user layer can
    // stand in for one the data layer lacks.
    for (const char* name : DATA_SET_FILES)
        if (!is_regular(file_layers_entry(user_dir, name)) && !is_regular(file_layers_entry(data_dir, name)))
            missing.push_back(name);
    return missing;
}

std::string host_missing_data_message(const std::string& data_dir, const std::vector<std::string>& missing) {
    std::string names;
    // Joins one name as "A", two as "A and B" and three as "A, B and C". The text is meant for a
    // list that is not empty.
    for (size_t i = 0; i < missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    const char* them = missing.size() == 1 ? "it" : "them";
    return "the data set in " + data_dir + " lacks " + names + "; the game goes on without " + them +
           ", as a PC without " + them +
           " would (pictures stay black, sounds silent); \"zeltox-forge DIR\" writes a "
           "whole set";
}

std::string host_exe_dir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // A binary directly under the root gives "/", because an empty result means that the directory
    // is unknown.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
