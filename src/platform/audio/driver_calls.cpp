#include "platform/audio/driver_calls.h"

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t VOICE_BLOCK_UNKNOWN = 1;  // the voice driver's "initialisation failed"

}  // namespace

bool driver_fm_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs == nullptr || !sound_fm_answers(vector)) return false;
    sound_fm_call(regs);
    return true;
}

void driver_voice_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    if (sound_voice_block_ours(segment))
        sound_voice_call(regs);
    else
        regs->ax = VOICE_BLOCK_UNKNOWN;
}

uint8_t driver_peek(uint16_t segment, uint16_t offset, bool* waiting) {
    uint8_t value = 0;
    const SoundStatus which = sound_status_read(segment, offset, &value);
    // Assigned on every read, so a true left by an earlier one is cleared.
    if (waiting != nullptr) *waiting = which == SOUND_STATUS_VOICE && sound_voice_busy();
    // Tests which, not value, so a status byte of 0 still counts as an answer.
    return which == SOUND_STATUS_NONE ? *dos_memory(segment, offset) : value;
}
