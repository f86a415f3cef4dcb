// What the game thread's driver calls hand to the audio thread: commands in
// order, the data of the latest commands that carry data, and the status
// words. Only the stand-in's own files see this.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/cmf_sequencer.h"
#include "platform/opl_core.h"

enum class SoundOp : uint8_t {
    FM_RESET,        // silence the chip, forget the piece
    FM_STOP,         // release the notes
    FM_CLOCK,        // value: timer divisor
    FM_TRANSPOSE,    // value: semitones
    FM_INSTRUMENTS,  // the instrument data below, value: count
    FM_PLAY,         // the music data below
    VOICE_OUTPUT,    // the voice data below
    VOICE_STOP,
    VOICE_SPEAKER,  // value: 1 on, 0 off
};

struct SoundCommand {
    SoundOp op;
    int32_t value;
    uint64_t generation;  // of the status word the command leaves behind
};

// Status words: generation << 16 | value. Only the game thread starts a
// new generation; the audio thread changes the value of the current one
// only (a compare-exchange), so an end reported late never clears a status
// that a newer play has set.
constexpr int STATUS_SHIFT = 16;
constexpr uint64_t STATUS_MASK = 0xFFFF;
constexpr uint8_t FM_PLAYING = 0xFF;
constexpr uint16_t VOICE_PLAYING = 0xFFFF;

struct SoundShared {
    std::mutex lock;  // guards the commands and the data, held only to copy
    std::vector<SoundCommand> commands;
    bool music_new, instruments_new, voice_new;
    uint8_t music[MUSIC_DATA_LIMIT];
    uint32_t music_size;
    uint8_t instruments[CMF_MAX_INSTRUMENTS * CMF_INSTRUMENT_BYTES];
    uint8_t voice[VOICE_DATA_LIMIT];
    uint32_t voice_size;
    uint32_t voice_first;

    std::atomic<uint64_t> fm_word{0};
    std::atomic<uint64_t> voice_word{0};
    std::atomic<int> music_volume{SOUND_VOLUME_MAX};
    std::atomic<int> effects_volume{SOUND_VOLUME_MAX};
    std::atomic<bool> synthesis{true};
};

SoundShared& sound_shared();

// Clears the audio thread's side (only while no audio thread renders).
void sound_engine_reset();

// Puts a chip of core at rate frames a second in and clears as
// sound_engine_reset does; nothing when both are the ones in use.
void sound_engine_set_chip(OplCore core, int rate);
OplCore sound_engine_core();
int sound_engine_rate();

// Sets the value of a status word if its generation is still generation.
inline void status_settle(std::atomic<uint64_t>& word, uint64_t generation, uint16_t value) {
    uint64_t expected = word.load();
    if ((expected >> STATUS_SHIFT) != generation) return;
    word.compare_exchange_strong(expected, (generation << STATUS_SHIFT) | value);
}
