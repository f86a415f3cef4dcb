// Sound drivers of the headless machine. No resident FM driver exists yet,
// so interrupts answer nothing; the voice driver block is never one this
// backend knows, so its initialisation fails.
#include "platform/headless/machine.h"
#include "platform/sound_drivers.h"

namespace {

constexpr uint16_t VOICE_INIT = 3;

}  // namespace

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    // Nothing resident answers on any vector: registers stay as they were.
    (void)vector;
    (void)regs;
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    (void)segment;
    if (!regs) return;
    machine_trace("voice " + std::to_string(regs->bx));
    if (regs->bx == VOICE_INIT) regs->ax = 1;
}
