// Small music, effect and driver files for the sound tests: a CMF file
// around a music block, a Voice File around data blocks, and the voice
// driver file our forge writes, which the stand-in accepts.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace sound_files {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Header, instruments instrument records (16 bytes of 0x11 each), then the
// music block; the header's instrument count is count_field.
inline Bytes cmf(uint16_t ticks_per_second, int instruments, const Bytes& music, unsigned count_field) {
    Bytes out(40, 0);
    std::memcpy(out.data(), "CTMF", 4);
    put16(out, 4, 0x0101);
    put16(out, 6, 40);
    put16(out, 8, 40 + 16 * static_cast<unsigned>(instruments));
    put16(out, 10, 48);
    put16(out, 12, ticks_per_second);
    put16(out, 36, count_field);
    out.insert(out.end(), static_cast<size_t>(16 * instruments), 0x11);
    out.insert(out.end(), music.begin(), music.end());
    return out;
}

inline Bytes cmf(uint16_t ticks_per_second, int instruments, const Bytes& music) {
    return cmf(ticks_per_second, instruments, music, static_cast<unsigned>(instruments));
}

// A note on channel 0 from tick 0 until tick length, then the end.
inline Bytes one_note(uint8_t length) { return {0x00, 0x90, 60, 100, length, 0x90, 60, 0, 0x00, 0xFF, 0x2F, 0x00}; }

// The 26-byte Voice File header, then the blocks.
inline Bytes voc(const Bytes& blocks) {
    Bytes out = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e',  ' ',  'V',  'o',  'i',  'c',
                 'e', ' ', 'F', 'i', 'l', 'e', 0x1A, 0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11};
    // A GCC 12 false positive in std::vector's inlined copy as it grows
    // (optimised builds): every index stays inside the vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    out.insert(out.end(), blocks.begin(), blocks.end());
#pragma GCC diagnostic pop
    return out;
}

// A sound block of n 8-bit samples at 10000 Hz swinging between two levels,
// then the terminator.
inline Bytes voc_tone(uint32_t n) {
    Bytes b = {
        1, static_cast<uint8_t>(n + 2), static_cast<uint8_t>((n + 2) >> 8), static_cast<uint8_t>((n + 2) >> 16), 156,
        0};
    for (uint32_t i = 0; i < n; ++i) b.push_back((i / 10) % 2 == 0 ? 0xE0 : 0x20);
    b.push_back(0);
    return voc(b);
}

// The longest silence one block holds: 65536 frames at 3906 Hz (16.8 s).
inline Bytes voc_long_silence() { return {3, 3, 0, 0, 0xFF, 0xFF, 0}; }

// Effects that would sound for hours without a cap: the voice buffer filled
// (65000 bytes) with an endless repeat of 9,280 long silences (about 389
// hours with the repeats allowed), and 727 bytes of 100 long silences (28
// minutes).
inline Bytes voc_endless_silence() {
    Bytes b = {6, 2, 0, 0, 0xFF, 0xFF};
    for (int i = 0; i < 9280; ++i) {
        const Bytes s = voc_long_silence();
        b.insert(b.end(), s.begin(), s.end());
    }
    b.insert(b.end(), {7, 0, 0, 0, 0});
    return voc(b);
}

inline Bytes voc_hundred_silences() {
    Bytes b;
    for (int i = 0; i < 100; ++i) {
        const Bytes s = voc_long_silence();
        b.insert(b.end(), s.begin(), s.end());
    }
    b.push_back(0);
    return voc(b);
}

inline Bytes voice_driver() {
    const char id[] = "Zeltox voice driver stand-in v1";
    Bytes out = {'Z', 'X', ' ', 'C', 'T', 1, static_cast<uint8_t>(sizeof id - 1)};
    // A GCC 12 false positive in std::vector's inlined copy as it grows
    // (optimised builds): every index stays inside the vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    out.insert(out.end(), id, id + sizeof id - 1);
#pragma GCC diagnostic pop
    out.push_back(0);
    return out;
}

}  // namespace sound_files
