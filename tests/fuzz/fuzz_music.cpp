// Music: the input as a piece (loaded into the music buffer, its header
// read to start it) and as the memory the driver search looks at.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/dos.h"
#include "sound/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("ZELO1.MSD", data, size);
    // A driver signature where the input puts the first FM vector.
    FuzzTail tail{data, size};
    const uint16_t segment = static_cast<uint16_t>(tail.int16());
    dos_set_vector(0x80, segment, 0);
    std::memcpy(dos_memory(segment, 0x103), "FMDRV", 5);
    music_init();
    music.music_on = 1;
    if (music_load("ZELO1.MSD") == 0) {
        music_start();
        music.music_running = 1;
        music_keep_alive();
    }
    music_stop();
    music_release();
    return 0;
}
