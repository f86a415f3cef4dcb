// The shared set-up of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "app/highscore.h"
#include "base/countdown.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "sound/music.h"
#include "sound/voice.h"

namespace {

std::string make_dir() {
    // Memory-backed when the host has it: every input is a file write.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zeltox-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern must be writable, and afterwards it holds
    // the real directory name that is returned.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("zeltox fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

// Runs at exit, where an escaping exception would end in std::terminate, so filesystem errors go
// into ec and are dropped.
void remove_dir() {
    std::error_code ec;
    std::filesystem::remove_all(fuzz_dir(), ec);
}

// Deletes the entries but keeps the directory itself, because fuzz_dir() makes it once and hands
// out the same path until exit.
void empty_dir() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz_dir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace

const std::string& fuzz_dir() {
    // Never destroyed: the exit handler that removes it runs after the
    // statics are gone.
    static const std::string* dir = [] {
        auto* d = new std::string(make_dir());
        std::atexit(remove_dir);
        return d;
    }();
    return *dir;
}

// libFuzzer runs many inputs in one process, so any global left over here would make a result
// depend on earlier inputs.
void fuzz_reset() {
    headless_reset();
    empty_dir();
    headless_set_dir(fuzz_dir().c_str());
    headless_set_shots_dir(fuzz_dir().c_str());
    for (ScreenBuffer& b : screen_buffers) std::fill(std::begin(b.pixels), std::end(b.pixels), 0);
    std::fill(std::begin(palette), std::end(palette), 0);
    std::fill(std::begin(font), std::end(font), 0);
    display_page = 0;
    last_box_image = {};
    mouse = {};
    // The fifth field starts at 1, so an empty initialiser would not give the same state.
    music = {0, 0, 0, 0, 1, 0};
    voice = {};
    game = {};
    highscores = {};
    qualify_score = 0;
    shown_score = 0;
    countdown = 0;
    bind_display_memory();
}

// Opening with "wb" replaces an earlier file of that name. Size 0 skips the write and leaves an
// empty file, while a short write aborts.
void fuzz_put_file(const char* name, const uint8_t* data, size_t size) {
    const std::string path = fuzz_dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
