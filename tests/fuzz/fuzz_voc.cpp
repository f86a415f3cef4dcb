// Effects: the input as a Voice File, played through the forge's voice
// driver file by the voice driver stand-in, its blocks decoded against the
// virtual clock, now and then synthesised. First as the match sound is: the
// game waits for its end, and that wait is the cost a player pays, so it
// must end within the longest any effect can sound. Then started again over
// itself while playing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "forge.h"
#include "fuzz/fuzz_support.h"
#include "platform/audio/voc_player.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "sound/voice.h"

namespace {

// The wait's own polls may run a few ms past the effect's last frame.
constexpr uint64_t LONGEST_WAIT_MS = VOC_MAX_SECONDS * 1000 + 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Bytes driver = forge_voice_driver();
    fuzz_reset();
    // A wait that would go on past the bound ends the run (status 4): a
    // finding, and never an hour-long input.
    headless_set_max_ms(LONGEST_WAIT_MS + 1000);
    fuzz_put_file("SCT.DAT", driver.data(), driver.size());
    fuzz_put_file("S1.VOC", data, size);
    FuzzTail tail{data, size};
    const bool synthesised = (tail.byte() & 7) == 0;
    if (synthesised) headless_set_audio_out("/dev/null");
    voice.effects_on = 1;
    voice_init();
    const uint64_t before = headless_now_ms();
    play_effect(1, true);
    const uint64_t waited = headless_now_ms() - before;
    if (waited > LONGEST_WAIT_MS) {
        std::fprintf(stderr, "voc: the wait for an effect lasted %llu ms\n", static_cast<unsigned long long>(waited));
        std::abort();
    }
    // A longer wait runs this loop more often, which libFuzzer counts as
    // new coverage (up to 127 rounds, 635 s): it is led on towards the
    // longest effects instead of finding them only by chance.
    static volatile uint64_t rounds;
    for (uint64_t s = 0; s < waited / 5000; ++s) rounds = rounds + 1;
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
