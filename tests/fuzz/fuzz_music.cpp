// Music: the input as a piece, loaded into the music buffer and played by
// the resident FM driver stand-in the way the game plays it (its header
// read to start it, the sequencer run against the virtual clock, a piece
// that ends started again), now and then with the OPL2 synthesised.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "sound/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("ZELO1.MSD", data, size);
    FuzzTail tail{data, size};
    const bool synthesised = (tail.byte() & 7) == 0;
    if (synthesised) headless_set_audio_out("/dev/null");
    music_init();
    music.music_on = 1;
    if (music_load("ZELO1.MSD") == 0) {
        music_start();
        music.music_running = 1;
        for (int i = 0; i < 6; ++i) {
            clock_delay_ms(synthesised ? 40 : 1 + tail.byte() * 4u);
            music_keep_alive();
        }
    }
    music_stop();
    music_release();
    headless_set_audio_out(nullptr);
    return 0;
}
