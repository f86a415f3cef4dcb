// The windowed game's own files beside the game's: the settings in force
// and their file, which keeps the window's state, and F12's screenshots.
#include "platform/settings/player_files.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/atomic_write.h"
#include "platform/common/file_layers.h"
#include "platform/common/text_dump.h"
#include "platform/settings/shot_files.h"
#include "platform/window/machine.h"

Settings sdl_settings;
std::string sdl_config_file;
std::string sdl_pictures_dir;

bool sdl_read_text(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

void sdl_settings_save(const std::vector<std::pair<std::string, std::string>>& keys) {
    const size_t slash = sdl_config_file.rfind('/');
    if (sdl_config_file.empty() || slash == std::string::npos) return;
    const std::string dir = sdl_config_file.substr(0, slash);
    std::string text;
    sdl_read_text(sdl_config_file, &text);  // a missing file starts empty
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
    if (window_machine.mode == VGA_MODE_TEXT) {
        path = shot_write_text(sdl_pictures_dir, base,
                               text_screen_dump(&window_machine.console.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS));
    } else {
        uint8_t palette[768];
        for (int i = 0; i < 768; ++i) {
            const uint8_t v = window_machine.dac[i / 3][i % 3];
            palette[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
        path = shot_write_png(sdl_pictures_dir, base, window_machine.pages[window_machine.shown_page], palette);
    }
    if (path.empty()) {
        std::fprintf(stderr, "zeltox: could not write a screenshot into %s\n", sdl_pictures_dir.c_str());
    } else {
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }
    return path;
}
