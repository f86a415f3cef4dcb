// Sound drivers on the real machine: none is resident. The FM interrupt
// finds nothing and changes no register; the voice block answers every
// call with AX = 1, "initialisation failed", so effects stay off.
#include "platform/common/journal.h"
#include "platform/sound_drivers.h"

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs != nullptr) journal_note_fm_interrupt(vector, *regs, *regs);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    regs->ax = 1;
    journal_note_voice_call(segment, in, *regs);
}
