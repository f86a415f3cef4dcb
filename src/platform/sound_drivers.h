// The two sound drivers, reached as the game would reach them on a PC: the
// FM music driver through a software interrupt, the voice driver by a far
// call into the memory block its file was loaded into.
#pragma once
#include <cstdint>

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
