// The voice driver stand-in's decoder: the data blocks of a Creative Voice
// File, read one source frame at a time and resampled by linear
// interpolation to the mixer's rate.
#pragma once
#include <cstdint>

#include "platform/audio/sound_stand_in.h"

// A repeat block plays its body at most this many extra times; an endless
// repeat (count 0xFFFF) is bounded the same way, so every effect ends.
constexpr uint32_t VOC_MAX_REPEATS = 8;

// The slowest sample rate a sound block may give.
constexpr uint32_t VOC_LOWEST_RATE = 1000;

// The longest an effect sounds: the whole voice buffer as 8-bit mono
// samples at the lowest rate, played with every repeat (585 s). Silence
// blocks (up to 65536 frames each at 3906 Hz, a hundred of them in 727
// bytes) and repeats of them could otherwise go on for hours; at this many
// output frames every effect has ended, so a wait for its end ends too.
constexpr uint64_t VOC_MAX_SECONDS = uint64_t{VOICE_DATA_LIMIT} * (1 + VOC_MAX_REPEATS) / VOC_LOWEST_RATE;
// The same in output frames at the chip's own rate; at another output rate
// the cap is VOC_MAX_SECONDS of its frames.
constexpr uint64_t VOC_MAX_FRAMES = VOC_MAX_SECONDS * SOUND_RATE;

struct VocFormat {
    uint32_t rate;     // source frames per second
    uint8_t bits;      // 8 (unsigned) or 16 (signed, little-endian)
    uint8_t channels;  // 1 or 2
};

struct VocPlayer {
    const uint8_t* data;  // the effect's bytes; offsets below index it
    uint32_t size;
    uint32_t block;  // next block header to read

    // The run being read: samples in [at, end) or silence_left frames.
    bool pcm;
    VocFormat format;
    uint32_t at, end;
    uint32_t silence_left;

    // Format a continuation block (type 2) goes on with; none after a
    // packed or unreadable sound block.
    bool can_continue;
    VocFormat continued;

    // An extended block (type 8) sets the format of the next sound block.
    bool extended;
    VocFormat extended_format;
    uint8_t extended_pack;

    bool in_repeat;
    uint32_t repeat_block;  // first block of the body
    uint32_t repeats_left;

    // Interpolation between source frames a and b; t runs in units of
    // 1/out_rate of a source frame and advances by the source rate.
    uint32_t out_rate;
    int32_t a[2], b[2];
    uint32_t t;
    uint32_t step;
    bool source_done;
    bool done;
    uint64_t played;  // output frames so far, against VOC_MAX_SECONDS of them
};

// Starts playing at the block at offset first of data (size bytes),
// resampled to out_rate frames a second. An offset outside the data plays
// nothing.
void voc_start(VocPlayer* p, const uint8_t* data, uint32_t size, uint32_t first, uint32_t out_rate = SOUND_RATE);

// Writes up to frames stereo frames (left, right, 16-bit range) to out and
// returns how many were written; fewer than asked only at the end, which
// comes after VOC_MAX_SECONDS of output at the latest.
int voc_render(VocPlayer* p, int32_t* out, int frames);

// As voc_render without the samples: the same frames pass, so the effect
// ends at the same frame.
int voc_skip(VocPlayer* p, int frames);

inline bool voc_done(const VocPlayer* p) { return p->done; }
