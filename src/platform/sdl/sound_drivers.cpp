// Sound drivers where the SDL files run without a sound card of ours (the
// browser page): none is resident. The FM interrupt finds nothing and
// changes no register; the voice block answers every call with AX = 1,
// "initialisation failed", so effects stay off. No status is ever handed
// over, so memory reads are plain reads. The windowed game has its drivers
// in audio.cpp instead.
#include "platform/sound_drivers.h"
#include "platform/common/journal.h"
#include "platform/dos.h"

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs != nullptr) journal_note_fm_interrupt(vector, *regs, *regs, false);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    regs->ax = 1;
    journal_note_voice_call(segment, in, *regs);
}

uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    const uint8_t value = *dos_memory(segment, offset);
    journal_note_peek(segment, offset, value, 0);
    return value;
}
