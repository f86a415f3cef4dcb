// The two sound drivers, reached as the game would reach them on a PC: the
// FM music driver through a software interrupt, the voice driver by a far
// call into the memory block its file was loaded into.
#pragma once
#include <cstdint>

// The FM music driver's function numbers (BX of the interrupt), and where
// its segment carries the signature that makes it found.
constexpr uint16_t FM_SET_STATUS_ADDRESS = 1;
constexpr uint16_t FM_SET_INSTRUMENTS = 2;
constexpr uint16_t FM_SET_CLOCK = 4;
constexpr uint16_t FM_TRANSPOSE = 5;
constexpr uint16_t FM_PLAY = 6;
constexpr uint16_t FM_STOP = 7;
constexpr uint16_t FM_RESET = 8;
constexpr uint16_t FM_SIGNATURE_OFFSET = 0x103;
constexpr char FM_SIGNATURE[] = "FMDRV";

// The voice driver's function numbers (BX of the far call).
constexpr uint16_t VD_VERSION = 0;
constexpr uint16_t VD_INIT = 3;
constexpr uint16_t VD_SPEAKER = 4;
constexpr uint16_t VD_SET_STATUS_ADDRESS = 5;
constexpr uint16_t VD_OUTPUT = 6;
constexpr uint16_t VD_STOP = 8;
constexpr uint16_t VD_TERMINATE = 9;

// The CPU registers a driver call passes and answers in.
struct DriverRegs {
    uint16_t ax, bx, cx, dx, di, es;
};

// Raises software interrupt vector with the registers given; the driver's
// answer comes back in regs (AX). When nothing resident answers on that
// vector, regs are left unchanged. Traced as "fm BX". With a sound device
// the backend keeps an FM music driver of its own resident.
void fm_driver_interrupt(uint8_t vector, DriverRegs* regs);

// Far call to offset 0 of segment, where a voice driver file was loaded;
// the answer comes back in regs (AX). When the block holds no driver the
// backend knows (it knows the SCT.DAT our forge writes, given a sound
// device), AX is set to 1 (initialisation failed). Traced as "voice BX".
void voice_driver_call(uint16_t segment, DriverRegs* regs);
