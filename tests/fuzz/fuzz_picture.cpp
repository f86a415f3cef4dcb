// Pictures and the palette: the input as a raw picture and as a palette,
// loaded, shown, dissolved and faded as the game does.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "gfx/box_image.h"
#include "gfx/dissolve.h"
#include "gfx/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("ZARORI1.PIC", data, size);
    fuzz_put_file("ZARORI0.PAL", data, size);
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    load_palette("ZARORI0.PAL");
    set_palette();
    load_picture(1, "ZARORI1.PIC");
    load_picture(0, "ZARORI1.PIC");
    copy_to_screen(1);
    show_frame();
    FuzzTail tail{data, size};
    dissolve_rect(1, tail.int16(), tail.int16(), tail.int16(), tail.int16(), tail.int16(), tail.int16(), tail.byte());
    dissolve(1);
    fade_out(0);
    return 0;
}
