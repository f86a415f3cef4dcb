// The high-score tests' fixture and the helpers that read and build the
// table's file image.
#pragma once
#include "app/highscore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/start_up.h"
#include "support/trace_count.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int NAMES_AT = 44;

class HighScoreTest : public ::testing::Test {
protected:
    // Also called again by table tests to start each case afresh.
    void SetUp() override {
        ASSERT_TRUE(renew_scratch_dir(dir_, "zeltox-highscore"));
        reset_to_start_up();
        headless_set_dir(dir_.c_str());
        bind_display_memory();
        set_video_mode(DISPLAY_MODE_GRAPHICS);
        mouse_reset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const char* name, const Bytes& bytes) { write_bytes(dir_ / name, bytes); }
    Bytes read(const char* name) { return read_bytes(dir_ / name); }
    bool exists(const char* name) { return fs::exists(dir_ / name); }

    fs::path dir_;
};

// A file image with scores and names built from a seed, every byte set.
inline Bytes file_image(int seed) {
    Bytes b(HIGHSCORE_FILE_SIZE);
    for (int i = 0; i < HIGHSCORE_FILE_SIZE; ++i) b[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return b;
}

inline int32_t score_in(const Bytes& b, int k) {
    return static_cast<int32_t>(uint32_t(b[k * 4]) | uint32_t(b[k * 4 + 1]) << 8 | uint32_t(b[k * 4 + 2]) << 16 |
                                uint32_t(b[k * 4 + 3]) << 24);
}

inline void put_score(Bytes& b, int k, int32_t v) {
    for (int i = 0; i < 4; ++i) b[k * 4 + i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
}

inline void put_name(Bytes& b, int k, const std::string& name) {
    std::fill(b.begin() + NAMES_AT + 15 * k, b.begin() + NAMES_AT + 15 * k + 15, 0);
    std::copy(name.begin(), name.end(), b.begin() + NAMES_AT + 15 * k);
}

inline std::string name_in(const Bytes& b, int k) {
    const char* p = reinterpret_cast<const char*>(b.data() + NAMES_AT + 15 * k);
    return std::string(p, strnlen(p, 15));
}

// The click on the screen's OK button, which leaves it.
inline const char* const LEAVE = "click 200 180\n";

// With every glyph a full block, each drawn character is a solid 5 x 8 cell.
inline void block_font() { std::memset(font, 0x1F, sizeof font); }
