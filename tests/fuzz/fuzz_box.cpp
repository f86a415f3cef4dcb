// Box images: the input as a PCX box file, decoded and drawn at the edges
// of the screen, past them, and where the input says.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "gfx/box_image.h"
#include "gfx/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("REZIRA2.PCC", data, size);
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    load_box_image(2, "REZIRA2.PCC");
    const BoxImage box = load_box_image(0, "REZIRA2.PCC");  // the header alone
    FuzzTail tail{data, size};
    struct At {
        int16_t x, y;
    } const at[] = {{0, 0},
                    {319, 199},
                    {-1, -1},
                    {160, 100},
                    {-32768, 32767},
                    {32767, -32768},
                    {tail.int16(), tail.int16()},
                    {tail.int16(), tail.int16()}};
    for (const At& p : at) draw_box_image(2, 1, box.pixel_count, box.width, p.x, p.y);
    draw_box_image(2, 0, static_cast<uint16_t>(tail.int16()), tail.int16(), tail.int16(), tail.int16());
    return 0;
}
