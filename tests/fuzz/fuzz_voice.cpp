// The voice side: the input as the voice driver file (its check and its
// memory) and as an effect file (its check and its data offset), with an
// effect played from it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "sound/voice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("SCT.DAT", data, size);
    fuzz_put_file("S1.VOC", data, size);
    voice.effects_on = 1;
    voice_init();
    // Effects also go through a buffer of their own when the driver fails.
    if (voice.voice_buffer_allocated != 1) {
        voice.voice_usable = 1;
        voice.voice_buffer = voice_alloc_buffer();
    }
    effect_read_file("S1.VOC");
    voice.current_effect = 0;
    play_effect(1, false);
    voice_free_buffer();
    voice_shutdown();
    return 0;
}
