// A fresh headless machine and fresh game globals for each test, with a
// private directory for the data files a test writes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/countdown.h"
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/start_up.h"
#include "support/trace_count.h"

using Bytes = std::vector<uint8_t>;

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        dir_ = make_scratch_dir("zeltox-unit");
        ASSERT_FALSE(dir_.empty());
        headless_set_dir(dir_.c_str());
        headless_set_shots_dir(dir_.c_str());
    }

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void write_file(const std::string& name, const Bytes& bytes) { write_bytes(dir_ + "/" + name, bytes); }

    // The page that buffer 0 reaches and the one on display.
    static uint8_t* display() { return vga_page(vga_draw_page()); }
    static uint8_t* buffer(int id) { return screen_buffers[id - 1].pixels; }
    static uint8_t& at(uint8_t* pixels, int x, int y) { return pixels[y * 320 + x]; }

    std::string dir_;
};

// A font in which every glyph carries its own code, so tests can read the
// text back from the screen: row 0 holds bits 0..4 of the code, row 1 bits
// 5..6, and row 7 is full, marking where a glyph cell starts.
inline void load_marked_font() {
    std::fill(std::begin(font), std::end(font), 0);
    for (int c = 0; c < 128; ++c) {
        font[c * 8 + 0] = static_cast<uint8_t>(c & 0x1F);
        font[c * 8 + 1] = static_cast<uint8_t>((c >> 5) | 0x04);  // bit 2: never all clear
        font[c * 8 + 7] = 0x1F;
    }
}

// Reads the text a marked font left at row y in colour, from the first
// glyph cell on: glyphs are 6 apart, a space adds 3. Only glyphs within
// columns left..right count. Returns the text and the column of its first
// glyph (-1 when none).
struct ReadText {
    std::string text;
    int first_x;
};

inline ReadText read_marked_text(const uint8_t* pixels, int y, uint8_t colour, int left = 0, int right = 319) {
    auto set = [&](int x, int row) { return pixels[(y + row) * 320 + x] == colour; };
    auto cell_at = [&](int x) {
        if (x < left || x + 4 > right) return false;
        for (int c = 0; c < 5; ++c)
            if (!set(x + c, 7)) return false;
        return true;
    };
    ReadText out{"", -1};
    int x = left;
    int last_end = -1;
    while (x <= right) {
        if (!cell_at(x)) {
            ++x;
            continue;
        }
        if (last_end >= 0) {
            const int gap = x - last_end;  // 1 after a glyph, +3 per space
            for (int s = 0; s < (gap - 1) / 3; ++s) out.text += ' ';
        } else {
            out.first_x = x;
        }
        int code = 0;
        for (int c = 0; c < 5; ++c)
            if (set(x + c, 0)) code |= 1 << c;
        for (int c = 0; c < 2; ++c)
            if (set(x + c, 1)) code |= 1 << (5 + c);
        out.text += static_cast<char>(code);
        last_end = x + 5;
        x += 6;
    }
    return out;
}

// The 128-byte header of a PCX box image with the given corners.
inline Bytes box_image_header(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    auto put16 = [&](int at, int16_t v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put16(4, xmin);
    put16(6, ymin);
    put16(8, xmax);
    put16(10, ymax);
    return b;
}

// A PCX box image: header with the given corners, then a stream that
// paints every pixel in colour.
inline Bytes solid_box_image(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax, uint8_t colour) {
    Bytes b = box_image_header(xmin, ymin, xmax, ymax);
    int left = (xmax - xmin + 1) * (ymax - ymin + 1);
    while (left > 0) {
        const int n = left > 63 ? 63 : left;
        b.push_back(static_cast<uint8_t>(0xC0 | n));
        b.push_back(colour);
        left -= n;
    }
    return b;
}
