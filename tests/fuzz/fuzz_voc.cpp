// Effects: the input as a Voice File, played through the forge's voice
// driver file by the voice driver stand-in, its blocks decoded against the
// virtual clock, now and then synthesised.
#include <cstddef>
#include <cstdint>

#include "forge.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "sound/voice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Bytes driver = forge_voice_driver();
    fuzz_reset();
    fuzz_put_file("SCT.DAT", driver.data(), driver.size());
    fuzz_put_file("S1.VOC", data, size);
    FuzzTail tail{data, size};
    const bool synthesised = (tail.byte() & 7) == 0;
    if (synthesised) headless_set_audio_out("/dev/null");
    voice.effects_on = 1;
    voice_init();
    play_effect(1, false);
    clock_delay_ms(synthesised ? 50 : 1 + tail.byte() * 8u);
    voice.current_effect = 0;  // read and start it again over the one playing
    play_effect(1, false);
    clock_delay_ms(1 + tail.byte() * 4u);
    voice_free_buffer();
    voice_shutdown();
    headless_set_audio_out(nullptr);
    return 0;
}
