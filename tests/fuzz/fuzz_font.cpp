// The font and the three ways of drawing text: the input as the font file,
// its front as the text, positions and numbers from its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "gfx/font.h"
#include "gfx/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("Z88.FNT", data, size);
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    load_font("Z88.FNT");
    const std::string text(reinterpret_cast<const char*>(data), size < 120 ? size : 120);
    FuzzTail tail{data, size};
    // The edges, centred, and wherever the input says.
    const int16_t xs[] = {-1, 0, 315, 319, tail.int16()};
    const int16_t ys[] = {0, 192, 199, tail.int16()};
    for (const int16_t x : xs)
        for (const int16_t y : ys) draw_text(static_cast<BufferId>(tail.byte() % 5), text.c_str(), x, y, 15, -1);
    draw_text(1, text.c_str(), tail.int16(), tail.int16(), tail.byte(), tail.int16());
    const int32_t numbers[] = {0, -1, INT32_MIN, INT32_MAX, tail.int32()};
    for (const int32_t n : numbers) draw_number(2, n, tail.int16(), tail.int16(), tail.byte(), tail.int16());
    type_text(text.substr(0, 20).c_str(), tail.int16(), tail.int16(), tail.byte(), tail.int16());
    for (int c = 0; c < 256; c += 37) glyph_pixel(static_cast<uint8_t>(c), tail.byte(), tail.byte());
    return 0;
}
