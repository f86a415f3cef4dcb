// The windowed game: opens the window, runs the game, and leaves the text
// screen the game wrote last in the terminal, as DOS would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/common/default_dac.h"
#include "platform/common/file_layers.h"
#include "platform/common/host_paths.h"
#include "platform/common/text_dump.h"
#include "platform/journal/journal.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"
#include "platform/sdl/stop_signals.h"
#include "platform/settings/player_files.h"
#include "platform/settings/settings.h"
#include "platform/window/machine.h"

#ifndef ZELTOX_VERSION
// Settles the settings and directories, opens the window and audio, hands control to game_main and
// ends through program_exit. The command line is parsed into a scratch Settings first; then the
// config file fills sdl_settings and the same arguments are applied on top, so the directories are
// derived from the final values. The data and user directories must both be known before
// file_layers_set, and the shared sdl state is filled before the window opens. Once the window is
// open, main leaves only through program_exit, which closes the backend.
#define ZELTOX_VERSION "unknown"
#endif

namespace {

// The config file's keys; a bad line is reported and skipped, a missing
// file is no error, one that is no file to read (a FIFO, /dev/zero, a
// symlink loop) is one line and the defaults.
void load_config(const std::string& path) {
    if (path.empty()) return;
    std::string text, problem;
    if (!sdl_read_config(path, &text, &problem)) {
        std::fprintf(stderr, "zeltox: %s; its settings are not used\n", problem.c_str());
        return;
    }
    std::vector<std::string> errors;
    settings_parse_config(&sdl_settings, text, path, &errors);
    for (const std::string& e : errors) std::fprintf(stderr, "zeltox: %s\n", e.c_str());
}

void print_paths(const std::vector<DataCandidate>& candidates, int chosen, const std::string& user_dir) {
    std::printf("data set search, in order:\n");
    for (size_t i = 0; i < candidates.size(); ++i) {
        const DataCandidate& c = candidates[i];
        // The chosen index is tested first, so a later directory that also holds a data set is
        // listed as "data set", not "chosen". With chosen at -1 no row matches.
        const char* state = static_cast<int>(i) == chosen ? "chosen"
                            : host_holds_data_set(c.dir)  ? "data set"
                                                          : "no data set";
        std::printf("  %s (%s): %s\n", c.dir.c_str(), c.origin.c_str(), state);
    }
    std::printf("data directory: %s\n", chosen >= 0 ? candidates[static_cast<size_t>(chosen)].dir.c_str() : "none");
    std::printf("user directory: %s\n", user_dir.empty() ? "none ($HOME is not set)" : user_dir.c_str());
    std::printf("config file: %s\n", sdl_config_file.empty() ? "none ($HOME is not set)" : sdl_config_file.c_str());
    std::printf("screenshots: %s\n", sdl_pictures_dir.empty() ? "none" : sdl_pictures_dir.c_str());
}

}  // namespace

[[noreturn]] void program_exit(int status) {
    const std::string text = window_machine.mode == VGA_MODE_TEXT
                                 ? text_screen_dump(&window_machine.console.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS)
                                 : std::string();
    journal_end(status);
    sdl_audio_close();
    sdl_window_close();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

int main(int argc, char** argv) {
    // The command line is checked before anything else is read, so a typo
    // or --help never depends on the config file.
    std::string error;
    Settings from_flags;
    const SettingsAction action = settings_parse_args(&from_flags, argc, argv, &error);
    if (action == SETTINGS_BAD_ARGUMENT) {
        std::fprintf(stderr, "zeltox: %s\n", error.c_str());
        return 1;
    }
    if (action == SETTINGS_HELP) {
        std::fputs(settings_help_text().c_str(), stdout);
        return 0;
    }
    if (action == SETTINGS_VERSION) {
        std::printf("zeltox %s\n", ZELTOX_VERSION);
        return 0;
    }
    const HostEnv env = host_env_from_process();
    sdl_config_file = host_config_file(env);
    load_config(sdl_config_file);
    settings_parse_args(&sdl_settings, argc, argv, nullptr);

    const std::vector<DataCandidate> candidates = host_data_candidates(sdl_settings.data_dir, env, host_exe_dir());
    const int chosen = host_choose_data_dir(candidates);
    const std::string user_dir = sdl_settings.user_dir.empty() ? host_user_dir(env) : sdl_settings.user_dir;
    sdl_pictures_dir = host_pictures_dir(env, user_dir);
    if (action == SETTINGS_PRINT_PATHS) {
        print_paths(candidates, chosen, user_dir);
        return chosen >= 0 ? 0 : 1;
    }
    if (chosen < 0) {
        std::fprintf(stderr, "zeltox: %s\n", host_no_data_message(candidates).c_str());
        return 1;
    }
    if (user_dir.empty()) {
        std::fprintf(stderr,
                     "zeltox: no user directory for high scores and levels: $HOME is not set; use --user-dir DIR\n");
        return 1;
    }
    file_layers_set(user_dir, candidates[static_cast<size_t>(chosen)].dir);

    console_screen_clear(window_machine.console);
    window_machine.mouse_cx = MOUSE_CENTRE_CX;
    window_machine.mouse_dy = MOUSE_CENTRE_DY;
    vga_default_dac(&window_machine.dac[0][0]);

    // SIGINT and SIGTERM end the game with 128 + the signal; a window
    // change still waiting for its write-back to zeltox.conf is written
    // first, and the journal keeps every entry flushed so far.
    sdl_stop_signals_install();

    if (!sdl_window_open()) return 1;
    sdl_audio_open();  // without a device the game plays silently, as without a card
    if (!sdl_settings.record_path.empty()) {
        std::string why;
        if (!journal_record_start(sdl_settings.record_path, "sdl", &why)) {
            std::fprintf(stderr, "zeltox: %s\n", why.c_str());
            program_exit(1);
        }
    }
    game_main();
    program_exit(0);
}
