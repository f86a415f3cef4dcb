// Sound drivers of the windowed game: the shared stand-ins when the audio
// device opened. Without it nothing is resident on any FM vector and the
// voice block answers every call with AX = 1, "initialisation failed".
#include "platform/sound_drivers.h"

#include "platform/audio/sound_stand_in.h"

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs != nullptr && sound_fm_answers(vector)) sound_fm_call(regs);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    if (sound_voice_block_ours(segment))
        sound_voice_call(regs);
    else
        regs->ax = 1;
}
