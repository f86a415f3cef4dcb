// One sequence of sound driver calls that every backend must answer alike,
// through the contract's own entry points (fm_driver_interrupt,
// voice_driver_call, dos_peek). Each backend's test makes the FM stand-in
// resident on DRIVER_TABLE_FM_VECTOR and the voice stand-in enabled, then
// runs it; the answers are the drivers' protocol, the same for all.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/dos.h"
#include "platform/sound_drivers.h"
#include "support/sound_files.h"

namespace driver_table {

constexpr uint8_t FM_VECTOR = 0x80;
constexpr uint16_t OUR_BLOCK = 0x2000;      // the forge's driver file
constexpr uint16_t FOREIGN_BLOCK = 0x2100;  // a driver file this machine does not know
constexpr uint16_t STATUS_SEGMENT = 0x0400;
constexpr uint16_t FM_STATUS = 0x0010;
constexpr uint16_t VOICE_STATUS = 0x0030;
constexpr uint16_t PLAIN = 0x0040;  // memory no driver was handed
constexpr uint8_t FILL = 0x77;      // what the status bytes hold before a driver writes them
constexpr uint16_t MARK = 0x1234;   // an AX no answer gives

enum Way { FM, VOICE, PEEK };

struct Call {
    const char* what;
    Way way;
    uint16_t target;  // FM: the vector; VOICE: the block's segment; PEEK: the offset in STATUS_SEGMENT
    DriverRegs in;
    DriverRegs want;    // FM and VOICE
    uint8_t want_byte;  // PEEK
};

constexpr DriverRegs regs(uint16_t ax, uint16_t bx, uint16_t cx = 0, uint16_t dx = 0, uint16_t di = 0,
                          uint16_t es = 0) {
    return DriverRegs{ax, bx, cx, dx, di, es};
}

// In order: later rows rely on the status addresses handed over earlier.
inline const Call CALLS[] = {
    {"FM: nothing resident on another vector, registers untouched", FM, 0x81, regs(MARK, FM_RESET, 7, 8, 9, 10),
     regs(MARK, FM_RESET, 7, 8, 9, 10), 0},
    {"FM: the status address handed over", FM, FM_VECTOR, regs(FM_STATUS, FM_SET_STATUS_ADDRESS, 0, STATUS_SEGMENT),
     regs(FM_STATUS, FM_SET_STATUS_ADDRESS, 0, STATUS_SEGMENT), 0},
    {"FM: reset answers AX = 0", FM, FM_VECTOR, regs(MARK, FM_RESET), regs(0, FM_RESET), 0},
    {"peek: the FM status byte is the driver's, not the memory's", PEEK, FM_STATUS, {}, {}, 0},
    {"peek: memory no driver was handed", PEEK, PLAIN, {}, {}, FILL},
    {"voice, our block: version", VOICE, OUR_BLOCK, regs(MARK, VD_VERSION), regs(0x0100, VD_VERSION), 0},
    {"voice, our block: init succeeds", VOICE, OUR_BLOCK, regs(MARK, VD_INIT), regs(0, VD_INIT), 0},
    {"voice, our block: the status address handed over", VOICE, OUR_BLOCK,
     regs(MARK, VD_SET_STATUS_ADDRESS, 0, 0, VOICE_STATUS, STATUS_SEGMENT),
     regs(MARK, VD_SET_STATUS_ADDRESS, 0, 0, VOICE_STATUS, STATUS_SEGMENT), 0},
    {"peek: the voice status word's low byte, idle", PEEK, VOICE_STATUS, {}, {}, 0},
    {"peek: the voice status word's high byte, idle", PEEK, VOICE_STATUS + 1, {}, {}, 0},
    {"voice, foreign block: version", VOICE, FOREIGN_BLOCK, regs(MARK, VD_VERSION), regs(1, VD_VERSION), 0},
    {"voice, foreign block: init fails", VOICE, FOREIGN_BLOCK, regs(MARK, VD_INIT), regs(1, VD_INIT), 0},
    {"voice, foreign block: speaker", VOICE, FOREIGN_BLOCK, regs(MARK, VD_SPEAKER), regs(1, VD_SPEAKER), 0},
    {"voice, foreign block: status address", VOICE, FOREIGN_BLOCK,
     regs(MARK, VD_SET_STATUS_ADDRESS, 0, 0, 0x50, STATUS_SEGMENT),
     regs(1, VD_SET_STATUS_ADDRESS, 0, 0, 0x50, STATUS_SEGMENT), 0},
    {"voice, foreign block: output", VOICE, FOREIGN_BLOCK, regs(MARK, VD_OUTPUT, 0, 0, 0, 0x3000),
     regs(1, VD_OUTPUT, 0, 0, 0, 0x3000), 0},
    {"voice, foreign block: stop", VOICE, FOREIGN_BLOCK, regs(MARK, VD_STOP), regs(1, VD_STOP), 0},
    {"voice, foreign block: terminate", VOICE, FOREIGN_BLOCK, regs(MARK, VD_TERMINATE), regs(1, VD_TERMINATE), 0},
    {"voice, foreign block: a function the protocol lacks", VOICE, FOREIGN_BLOCK, regs(MARK, 0x77), regs(1, 0x77), 0},
    {"peek: the foreign block took no status address", PEEK, 0x50, {}, {}, FILL},
};

// The driver files in memory and the status bytes filled, before the calls.
inline void place_blocks() {
    const sound_files::Bytes ours = sound_files::voice_driver();
    for (size_t i = 0; i < ours.size(); ++i) *dos_memory(OUR_BLOCK, static_cast<uint16_t>(i)) = ours[i];
    sound_files::Bytes foreign = ours;
    foreign[7] = 'z';  // one byte of the identifier differs
    for (size_t i = 0; i < foreign.size(); ++i) *dos_memory(FOREIGN_BLOCK, static_cast<uint16_t>(i)) = foreign[i];
    for (uint16_t at : {FM_STATUS, VOICE_STATUS, uint16_t(VOICE_STATUS + 1), PLAIN, uint16_t(0x50), uint16_t(0x51)})
        *dos_memory(STATUS_SEGMENT, at) = FILL;
}

inline void expect_regs(const DriverRegs& got, const DriverRegs& want) {
    EXPECT_EQ(got.ax, want.ax);
    EXPECT_EQ(got.bx, want.bx);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.dx, want.dx);
    EXPECT_EQ(got.di, want.di);
    EXPECT_EQ(got.es, want.es);
}

// Runs every call through the backend linked in.
inline void run_calls() {
    place_blocks();
    for (const Call& c : CALLS) {
        SCOPED_TRACE(c.what);
        DriverRegs r = c.in;
        switch (c.way) {
        case FM:
            fm_driver_interrupt(static_cast<uint8_t>(c.target), &r);
            expect_regs(r, c.want);
            break;
        case VOICE:
            voice_driver_call(c.target, &r);
            expect_regs(r, c.want);
            break;
        case PEEK: EXPECT_EQ(dos_peek(STATUS_SEGMENT, c.target), c.want_byte); break;
        }
    }
}

}  // namespace driver_table
