// The windowed game's own files beside the game's: the settings in force
// and their file, which keeps the window's state, and F12's screenshots.
#include "platform/settings/player_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/atomic_write.h"
#include "platform/common/file_layers.h"
#include "platform/common/read_file.h"
#include "platform/common/text_dump.h"
#include "platform/settings/shot_files.h"
#include "platform/window/machine.h"

Settings sdl_settings;
std::string sdl_config_file;
std::string sdl_pictures_dir;

namespace {

// The first ancestor of path that is there and is no directory, or "".
std::string file_in_the_way(const std::string& path) {
    // Starts past a leading slash and stops at the last one: for /a/b/c it tests /a, then /a/b,
    // and never the full path.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        struct stat st;
        const std::string prefix = path.substr(0, slash);
        // Nothing below a prefix that cannot be examined can be examined either, so the search
        // ends.
        if (stat(prefix.c_str(), &st) != 0) return {};
        if (!S_ISDIR(st.st_mode)) return prefix;
    }
    return {};
}

}  // namespace

bool sdl_read_config(const std::string& path, std::string* text, std::string* problem) {
    text->clear();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // Saved at once, because file_in_the_way calls stat too and may change errno.
        const int error = errno;
        // stat follows links, so a link whose target is missing also counts as no file.
        if (error == ENOENT) return true;
        // ENOTDIR does not say which component is at fault, so the path is searched for it; if
        // none is found, the plain strerror text is used.
        const std::string in_the_way = error == ENOTDIR ? file_in_the_way(path) : std::string();
        *problem = !in_the_way.empty() ? in_the_way + " is not a directory, so " + path + " cannot be read"
                   : error == ELOOP    ? path + " is a symlink loop"
                                       : path + ": " + std::strerror(error);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!read_regular_file(path, SETTINGS_MAX_FILE_BYTES, &bytes, problem)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

void sdl_settings_save(const std::vector<std::pair<std::string, std::string>>& keys) {
    // Splits the path into the directory to create and the file name to write; without a slash
    // there is nothing to split, and nothing is saved.
    const size_t slash = sdl_config_file.rfind('/');
    if (sdl_config_file.empty() || slash == std::string::npos) return;
    const std::string dir = sdl_config_file.substr(0, slash);
    std::string text, problem;
    // A missing file starts empty; one that cannot be read is not replaced.
    if (!sdl_read_config(sdl_config_file, &text, &problem)) {
        std::fprintf(stderr, "zeltox: %s; the settings are not written back\n", problem.c_str());
        return;
    }
    // Built from the file as it is now, not from sdl_settings, so edits made to other keys while
    // the game runs survive.
    const std::string updated = settings_update_config(text, keys);
    if (!file_layers_make_dirs(dir) ||
        !atomic_write_file(dir, sdl_config_file.substr(slash + 1), updated.data(), updated.size()))
        std::fprintf(stderr, "zeltox: could not write %s\n", sdl_config_file.c_str());
}

std::string sdl_screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string base = shot_base_name(local);
    std::string path;
    // The text mode has characters instead of a pixel page, so it is saved as text.
    if (window_machine.mode == VGA_MODE_TEXT) {
        path = shot_write_text(sdl_pictures_dir, base,
                               text_screen_dump(&window_machine.console.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS));
    } else {
        uint8_t palette[768];
        for (int i = 0; i < 768; ++i) {
            // i / 3 is the colour and i % 3 its component. The DAC holds 6-bit levels; repeating
            // the top two bits at the bottom stretches them to 8 bits, so 63 gives 252 | 3 = 255
            // and 32 gives 128 | 2 = 130, where a plain shift would stop at 252.
            const uint8_t v = window_machine.dac[i / 3][i % 3];
            palette[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
        path = shot_write_png(sdl_pictures_dir, base, window_machine.pages[window_machine.shown_page], palette);
    }
    if (path.empty()) {
        std::fprintf(stderr, "zeltox: could not write a screenshot into %s\n", sdl_pictures_dir.c_str());
    } else {
        std::printf("%s\n", path.c_str());
        // Without the flush the path could sit in the buffer until exit when standard output is a
        // pipe.
        std::fflush(stdout);
    }
    return path;
}
