// Sound drivers on the real machine: none is resident. The FM interrupt
// finds nothing and changes no register; the voice block answers every
// call with AX = 1, "initialisation failed", so effects stay off.
#include "platform/sound_drivers.h"

void fm_driver_interrupt(uint8_t, DriverRegs*) {}

void voice_driver_call(uint16_t, DriverRegs* regs) {
    if (regs != nullptr) regs->ax = 1;
}
