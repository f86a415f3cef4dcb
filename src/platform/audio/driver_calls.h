// The game's three ways into the sound drivers, answered once for every
// backend from the stand-ins (sound_stand_in.h). A backend's contract
// functions wrap these and add only what is its own: the trace line, the
// journal, letting time pass while the game waits on a status.
#pragma once
#include <cstdint>

#include "platform/sound_drivers.h"

// The software interrupt: true when the FM stand-in is resident on vector
// and answered in regs; false, and regs untouched, when nothing is.
bool driver_fm_interrupt(uint8_t vector, DriverRegs* regs);

// The far call into segment: the voice stand-in answers when the block
// holds the driver file our forge writes; any other block answers every
// call with AX = 1 ("initialisation failed"), whatever BX asks for.
void driver_voice_call(uint16_t segment, DriverRegs* regs);

// A read of segment:offset: the byte a driver keeps there when the game
// handed that address over as a status, the memory otherwise. *waiting is
// set when it is the voice status word while an effect plays: the game
// spins on that read until the end, so the backend lets time pass.
uint8_t driver_peek(uint16_t segment, uint16_t offset, bool* waiting);
