// Background music through the resident FM music driver: find it, load one
// piece at a time into the music buffer, start, stop, and restart a piece
// that has ended so it loops.
#include "sound/music.h"

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/sound_drivers.h"
#include "sound/sound_memory.h"

MusicState music = MUSIC_AT_START_UP;

namespace {

constexpr uint8_t FM_FIRST_VECTOR = 0x80;
constexpr uint8_t FM_LAST_VECTOR = 0xBF;

constexpr uint32_t PIT_FREQUENCY = 1193180;  // input clock of the PC timer, Hz
constexpr uint16_t SLOWEST_CLOCK = 65535;    // for a header without a tick rate
constexpr uint16_t MAX_INSTRUMENTS = 128;
constexpr uint32_t RESET_PAUSE_MS = 20;

// Header fields of a music file, little-endian words.
constexpr uint16_t HDR_INSTRUMENT_OFFSET = 6;
constexpr uint16_t HDR_MUSIC_OFFSET = 8;
constexpr uint16_t HDR_TICKS_PER_SECOND = 12;
constexpr uint16_t HDR_INSTRUMENT_COUNT = 36;

// Nothing is started before a piece has ever been loaded: the buffer then
// holds no music at all.
bool piece_ever_loaded = false;

DriverRegs fm_call(uint16_t function, DriverRegs regs = {}) {
    regs.bx = function;
    fm_driver_interrupt(static_cast<uint8_t>(music.fm_vector), &regs);
    return regs;
}

// A reset that nobody answers leaves AX as it was; starting it non-zero
// makes that count as refused.
bool fm_reset() {
    DriverRegs regs{};
    regs.ax = 0xFFFF;
    return fm_call(FM_RESET, regs).ax == 0;
}

// The driver writes the status byte at any moment: read it anew each time.
uint8_t fm_status_now() {
    music.fm_status = dos_peek(SOUND_DATA_SEGMENT, FM_STATUS_OFFSET);
    return music.fm_status;
}

uint16_t header_word(uint16_t offset) {
    return static_cast<uint16_t>(dos_peek(MUSIC_BUFFER_SEGMENT, offset) |
                                 (dos_peek(MUSIC_BUFFER_SEGMENT, offset + 1) << 8));
}

bool signature_at(uint16_t segment) {
    for (uint16_t i = 0; i < sizeof FM_SIGNATURE - 1; ++i) {
        if (dos_peek(segment, static_cast<uint16_t>(FM_SIGNATURE_OFFSET + i)) != static_cast<uint8_t>(FM_SIGNATURE[i]))
            return false;
    }
    return true;
}

}  // namespace

void music_init() {
    music.fm_present = 0;
    *dos_memory(SOUND_DATA_SEGMENT, FM_STATUS_OFFSET) = 0;
    music.fm_status = 0;
    bool found = false;
    for (int n = FM_FIRST_VECTOR; n <= FM_LAST_VECTOR; ++n) {
        const uint16_t segment = static_cast<uint16_t>(dos_get_vector(static_cast<uint8_t>(n)) >> 16);
        if (signature_at(segment)) {
            music.fm_vector = static_cast<uint16_t>(n);
            found = true;
            break;
        }
    }
    if (!found) return;
    if (fm_reset()) music.fm_present = 1;
    if (music.fm_present == 1) {
        DriverRegs regs{};
        regs.dx = SOUND_DATA_SEGMENT;
        regs.ax = FM_STATUS_OFFSET;
        fm_call(FM_SET_STATUS_ADDRESS, regs);
    }
}

uint8_t music_load(const char* name) {
    uint8_t result = 1;
    const int handle = dos_open_read(name);
    if (handle >= 0) {
        const int32_t length = dos_file_length(handle);
        if (length <= MUSIC_BUFFER_SIZE) {
            if (length > 0) dos_read(handle, dos_memory(MUSIC_BUFFER_SEGMENT, 0), length);
            result = 0;
        }
        dos_close(handle);
    }
    if (result == 0) piece_ever_loaded = true;
    music.music_load_failed = result;
    return result;
}

void music_start() {
    if (!piece_ever_loaded) return;
    if (fm_status_now() != 0) {
        fm_call(FM_STOP);
        const bool reset = fm_reset();
        clock_delay_ms(RESET_PAUSE_MS);
        if (!reset) return;
    }
    DriverRegs regs{};
    regs.ax = 0;  // no transposition
    fm_call(FM_TRANSPOSE, regs);

    const uint16_t ticks = header_word(HDR_TICKS_PER_SECOND);
    regs = {};
    regs.ax = ticks == 0 ? SLOWEST_CLOCK : static_cast<uint16_t>(PIT_FREQUENCY / ticks);
    fm_call(FM_SET_CLOCK, regs);

    const uint16_t instruments = header_word(HDR_INSTRUMENT_COUNT);
    if (instruments > MAX_INSTRUMENTS) return;
    if (instruments != 0) {
        regs = {};
        regs.cx = instruments;
        regs.dx = MUSIC_BUFFER_SEGMENT;
        regs.ax = header_word(HDR_INSTRUMENT_OFFSET);
        fm_call(FM_SET_INSTRUMENTS, regs);
    }
    regs = {};
    regs.dx = MUSIC_BUFFER_SEGMENT;
    regs.ax = header_word(HDR_MUSIC_OFFSET);
    fm_call(FM_PLAY, regs);
}

void music_stop() {
    if (music.fm_present == 1 && fm_status_now() != 0) {
        fm_call(FM_STOP);
        fm_reset();  // its answer does not matter here
        clock_delay_ms(RESET_PAUSE_MS);
    }
    music.music_running = 0;
}

// Runs on every poll of the click-waits: cheap unless a piece has ended.
void music_keep_alive() {
    if (music.music_on == 1 && music.music_running == 1 && fm_status_now() == 0) music_start();
}

void music_release() {
    DriverRegs regs{};  // DX:AX = 0:0 withdraws the status address
    fm_call(FM_SET_STATUS_ADDRESS, regs);
}
