// Where an installed game finds its data set and keeps the player's
// files, settings and screenshots, after the XDG base directory rules.
// Pure functions over a snapshot of the host environment, so the search
// can be tested without touching the real one.
#pragma once
#include <string>
#include <vector>

// The host variables the search looks at; empty when unset.
struct HostEnv {
    std::string home;
    std::string xdg_data_home;
    std::string xdg_data_dirs;
    std::string xdg_config_home;
    std::string xdg_pictures_dir;
    std::string zeltox_data;
};

// The process's own environment.
HostEnv host_env_from_process();

// $XDG_DATA_HOME/zeltox, else ~/.local/share/zeltox: the player's files.
std::string host_user_dir(const HostEnv& env);

// $XDG_CONFIG_HOME/zeltox/zeltox.conf, else ~/.config/zeltox/zeltox.conf.
std::string host_config_file(const HostEnv& env);

// Where F12 writes: $XDG_PICTURES_DIR/zeltox, else the pictures folder
// named in ~/.config/user-dirs.dirs (+ /zeltox), else user_dir.
std::string host_pictures_dir(const HostEnv& env, const std::string& user_dir);

// One place the data set may be, with what put it on the list.
struct DataCandidate {
    std::string dir;
    std::string origin;  // "--data", "$ZELTOX_DATA", "beside the binary", ...
};

// The search list, in order. A --data flag or $ZELTOX_DATA, when given,
// is the only entry: a player who names a directory means that one.
// Otherwise: exe_dir/data (the build tree), $XDG_DATA_HOME/zeltox/data,
// then each $XDG_DATA_DIRS entry + /zeltox (default /usr/local/share and
// /usr/share). An empty exe_dir leaves the build tree out.
std::vector<DataCandidate> host_data_candidates(const std::string& flag_dir, const HostEnv& env,
                                                const std::string& exe_dir);

// True when dir holds at least one file of the data set (names matched
// ignoring case); a set with some files missing still counts.
bool host_holds_data_set(const std::string& dir);

// Index of the first candidate holding a data set, or -1.
int host_choose_data_dir(const std::vector<DataCandidate>& candidates);

// The one line said when no candidate holds a data set: what was looked
// for, where, and how to make a set with zeltox-forge. No newline.
std::string host_no_data_message(const std::vector<DataCandidate>& candidates);

// The files of a whole data set found in neither layer (user_dir first,
// then data_dir; names matched ignoring case), in the set's order.
std::vector<std::string> host_missing_data_files(const std::string& user_dir, const std::string& data_dir);

// The one line said when a chosen data set lacks files: which, and that
// the game goes on without them. No newline.
std::string host_missing_data_message(const std::string& data_dir, const std::vector<std::string>& missing);

// Directory of the running binary (from /proc/self/exe); empty when unknown.
std::string host_exe_dir();
