// Sound drivers of the headless machine. No resident FM driver exists yet,
// so interrupts answer nothing; the voice driver block is never one this
// backend knows, so its initialisation fails.
#include "platform/common/journal.h"
#include "platform/headless/machine.h"
#include "platform/sound_drivers.h"

namespace {

constexpr uint16_t VOICE_INIT = 3;

}  // namespace

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (!regs) return;
    if (journal_replaying()) {
        journal_take_fm_interrupt(vector, regs);
        return;
    }
    // Nothing resident answers on any vector: registers stay as they were.
    journal_note_fm_interrupt(vector, *regs, *regs);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (!regs) return;
    machine_trace("voice " + std::to_string(regs->bx));
    if (journal_replaying()) {
        journal_take_voice_call(segment, regs);
        return;
    }
    const DriverRegs in = *regs;
    if (regs->bx == VOICE_INIT) regs->ax = 1;
    journal_note_voice_call(segment, in, *regs);
}
