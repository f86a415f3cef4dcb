// The page's worklet runs a second copy of the stand-ins, fed the game's
// driver calls and only the bytes sound_fm_call_data and
// sound_voice_call_data name: it must play exactly what the first copy
// plays with the game's whole memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "support/sound_files.h"

namespace {

constexpr uint16_t MUSIC_SEGMENT = 0x0500;
constexpr uint16_t INSTRUMENTS_AT = 40;  // in the forged file, after its header
constexpr uint16_t MUSIC_AT = INSTRUMENTS_AT + 16;
// 512 bytes below the end of the 1 MiB: the effect's data wraps round.
constexpr uint16_t VOICE_SEGMENT = 0xFFE0;
constexpr uint16_t VOICE_FIRST_BLOCK = 26;
constexpr uint8_t FILL = 0xA5;  // memory the game never wrote
// An instrument that sounds at once (attack 15 on both operators).
const sound_files::Bytes LOUD_INSTRUMENT = {0x21, 0x21, 0x10, 0x00, 0xF2, 0xF2, 0x24, 0x24,
                                            0,    0,    0x0E, 0,    0,    0,    0,    0};

enum class Memory { WHOLE, NAMED_BYTES, NONE };

using Image = std::vector<uint8_t>;

void place(Image& image, uint16_t segment, uint16_t offset, const sound_files::Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        image[((static_cast<uint32_t>(segment) << 4) + offset + i) & (DOS_MEMORY_SIZE - 1)] = bytes[i];
}

// A piece, then an effect over it, rendered; the stand-ins' memory holds
// the game's image, or only what each call names, or nothing of it.
std::vector<int16_t> session(Memory memory) {
    headless_reset();
    headless_set_voice_driver(true);
    sound_set_synthesis(true);
    Image image(DOS_MEMORY_SIZE, FILL);
    place(image, MUSIC_SEGMENT, 0, sound_files::cmf(1000, 1, sound_files::one_note(200)));
    place(image, MUSIC_SEGMENT, INSTRUMENTS_AT, LOUD_INSTRUMENT);  // over the forged one
    place(image, VOICE_SEGMENT, 0, sound_files::voc_tone(3000));
    uint8_t* mem = dos_memory(0, 0);
    for (uint32_t i = 0; i < DOS_MEMORY_SIZE; ++i) mem[i] = memory == Memory::WHOLE ? image[i] : FILL;
    auto named = [&](SoundCallData data) {
        if (memory != Memory::NAMED_BYTES) return;
        for (uint32_t i = 0; i < data.size; ++i) {
            const uint32_t at = (data.at + i) & (DOS_MEMORY_SIZE - 1);
            mem[at] = image[at];
        }
    };
    auto fm = [&](DriverRegs r) {
        named(sound_fm_call_data(r));
        sound_fm_call(&r);
    };
    auto voice = [&](DriverRegs r) {
        named(sound_voice_call_data(r));
        sound_voice_call(&r);
    };
    std::vector<int16_t> out;
    auto render = [&](int frames) {
        std::vector<int16_t> block(2 * static_cast<size_t>(frames));
        sound_render(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    };
    voice({0, VD_INIT, 0, 0, 0, 0});
    fm({static_cast<uint16_t>(1193180 / 1000), FM_SET_CLOCK, 0, 0, 0, 0});
    fm({INSTRUMENTS_AT, FM_SET_INSTRUMENTS, 1, MUSIC_SEGMENT, 0, 0});
    fm({MUSIC_AT, FM_PLAY, 0, MUSIC_SEGMENT, 0, 0});
    render(2000);
    voice({0, VD_OUTPUT, 0, 0, VOICE_FIRST_BLOCK, VOICE_SEGMENT});
    render(12000);
    headless_reset();
    return out;
}

long sounding(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    long n = 0;
    for (size_t i = from; i < to && i < pcm.size(); ++i) n += pcm[i] != 0;
    return n;
}

TEST(SoundCallData, TheNamedBytesAloneMakeTheSameSound) {
    const std::vector<int16_t> whole = session(Memory::WHOLE);
    // Something to compare: the piece before the effect, both after.
    EXPECT_GT(sounding(whole, 0, 4000), 1000);
    EXPECT_GT(sounding(whole, 4000, whole.size()), 10000);
    EXPECT_EQ(session(Memory::NAMED_BYTES), whole);
    // And the bytes matter: without them the sound differs.
    EXPECT_NE(session(Memory::NONE), whole);
}

}  // namespace
