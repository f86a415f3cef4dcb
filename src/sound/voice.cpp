// Digitised effects through the voice driver, which is read from SCT.DAT
// into memory of its own and called there. One effect at a time sits in the
// voice buffer; any failure silences the effects for the rest of the run.
#include "sound/voice.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/sound_drivers.h"
#include "sound/sound_memory.h"

VoiceState voice;

namespace {

constexpr const char* DRIVER_FILE = "SCT.DAT";
constexpr int EFFECT_COUNT_LIMIT = 35;  // effect numbers 1..34 have files
constexpr uint16_t EFFECT_DATA_OFFSET_FIELD = 20;

// Paragraphs for a block of bytes; 0 when it cannot be asked for at all.
// Counted in 64 bits: a length near 2 GiB must not overflow on the way.
uint16_t paragraphs_for(int32_t bytes) {
    const int64_t paragraphs = (static_cast<int64_t>(bytes) + 15) / 16;
    if (paragraphs <= 0 || paragraphs > 0xFFFF) return 0;
    return static_cast<uint16_t>(paragraphs);
}

DriverRegs voice_call(uint16_t function, DriverRegs regs = {}) {
    regs.bx = function;
    voice_driver_call(voice.voice_driver, &regs);
    return regs;
}

// The driver writes the status word at any moment: read it anew each time.
uint16_t voice_status_now() {
    voice.voice_status = static_cast<uint16_t>(dos_peek(SOUND_DATA_SEGMENT, VOICE_STATUS_OFFSET) |
                                               (dos_peek(SOUND_DATA_SEGMENT, VOICE_STATUS_OFFSET + 1) << 8));
    return voice.voice_status;
}

// A refused driver file gives its memory back at once.
uint8_t refuse_driver(uint16_t segment) {
    dos_free(segment);
    voice.voice_driver = 0;
    voice.voice_usable = 0;
    return 0;
}

}  // namespace

void voice_init() {
    voice.voice_usable = 1;
    voice.voice_driver_loaded = 0;
    voice_load_driver();
    if (voice.voice_driver_loaded == 1) voice.voice_buffer = voice_alloc_buffer();
}

uint8_t voice_load_driver() {
    voice.voice_driver_loaded = 0;
    const int handle = dos_open_read(DRIVER_FILE);
    if (handle < 0) {
        voice.voice_usable = 0;
        return 0;
    }
    const int32_t length = dos_file_length(handle);
    const uint16_t paragraphs = paragraphs_for(length);
    uint16_t segment = 0;
    if (paragraphs == 0 || !dos_alloc(paragraphs, &segment)) {
        dos_close(handle);
        voice.voice_usable = 0;
        return 0;
    }
    voice.voice_driver = segment;
    uint8_t* block = dos_memory(segment, 0);
    const int32_t got = dos_read(handle, block, length);
    dos_close(handle);
    // The driver file names itself with "CT" at offsets 3 and 4.
    if (got < 5 || block[3] != 'C' || block[4] != 'T') return refuse_driver(segment);

    DriverRegs regs{};
    voice_call(VD_VERSION);
    regs.ax = 1;  // a call nobody answers counts as a failed initialisation
    const uint16_t init = voice_call(VD_INIT, regs).ax;
    regs = {};
    regs.es = SOUND_DATA_SEGMENT;
    regs.di = VOICE_STATUS_OFFSET;
    voice_call(VD_SET_STATUS_ADDRESS, regs);
    if (init >= 1 && init <= 3) return refuse_driver(segment);
    voice.voice_driver_loaded = 1;
    return 1;
}

uint16_t voice_alloc_buffer() {
    voice.voice_buffer_allocated = 0;
    uint16_t segment = 0;
    if (!dos_alloc(paragraphs_for(VOICE_BUFFER_SIZE), &segment)) {
        voice.voice_usable = 0;
        return 0;
    }
    voice.voice_buffer_allocated = 1;
    return segment;
}

void effect_load(int n) {
    if (n == voice.current_effect) return;  // already in the buffer
    if (n <= 0 || n >= EFFECT_COUNT_LIMIT) return;
    char name[16];
    std::snprintf(name, sizeof name, "S%d.VOC", n);
    if (effect_read_file(name) != 0) {
        voice.voice_usable = 0;
    } else {
        voice.current_effect = static_cast<int8_t>(n);
    }
}

int effect_read_file(const char* name) {
    voice.effect_loaded = 0;
    // Without a buffer there is nowhere to read to; the game never gets here
    // then, since a missing buffer clears voice_usable.
    if (voice.voice_buffer_allocated != 1) return EFFECT_OPEN_FAILED;
    const int handle = dos_open_read(name);
    if (handle < 0) return EFFECT_OPEN_FAILED;
    const int32_t length = dos_file_length(handle);
    if (length > VOICE_BUFFER_SIZE) {
        dos_close(handle);
        return EFFECT_TOO_LARGE;
    }
    uint8_t* buffer = dos_memory(voice.voice_buffer, 0);
    const int32_t got = length > 0 ? dos_read(handle, buffer, length) : 0;
    dos_close(handle);
    // Only the start of the file's signature is checked.
    if (got < 2 || buffer[0] != 'C' || buffer[1] != 'r') return EFFECT_NOT_VOICE_FILE;
    voice.effect_loaded = 1;
    voice.effect_data_offset =
        static_cast<uint16_t>(buffer[EFFECT_DATA_OFFSET_FIELD] | (buffer[EFFECT_DATA_OFFSET_FIELD + 1] << 8));
    return 0;
}

void voice_play() {
    DriverRegs regs{};
    regs.ax = 1;  // AL = 1: speaker on
    voice_call(VD_SPEAKER, regs);
    regs = {};
    regs.es = voice.voice_buffer;
    regs.di = voice.effect_data_offset;
    voice_call(VD_OUTPUT, regs);
}

void play_effect(int n, bool wait) {
    if (voice.voice_usable != 1 || voice.effects_on != 1) return;
    effect_load(n);
    if (voice.effect_loaded != 1) return;
    voice_play();
    if (!wait) return;
    while (voice_status_now() != 0) {}
}

void voice_free_buffer() {
    dos_free(voice.voice_buffer);
    voice.voice_buffer = 0;
    voice.voice_buffer_allocated = 0;
}

void voice_shutdown() {
    if (voice.voice_driver_loaded != 1) return;
    voice_call(VD_TERMINATE);
    dos_free(voice.voice_driver);
    voice.voice_driver = 0;
    voice.voice_driver_loaded = 0;
}
