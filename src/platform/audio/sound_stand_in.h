// The two sound drivers as stand-ins of our own, shared by every backend:
// the resident FM music driver (a CMF sequencer on an emulated OPL2) and
// the voice driver loaded from SCT.DAT (a Voice File player).
//
// The game thread calls the drivers and reads their status; the audio
// thread (SDL's callback, or the headless backend rendering against its
// virtual clock) renders. Commands cross through a short-held lock; the
// status byte and word are atomics. The drivers copy what they play out of
// the game's buffers at the call, so the game may reuse its buffers at once
// and the audio thread never reads the game's memory.
#pragma once
#include <cstdint>

#include "platform/opl_core.h"
#include "platform/sound_drivers.h"

constexpr int SOUND_RATE = 49716;             // Hz: the OPL2's own rate, also the mixer's
constexpr uint32_t MUSIC_DATA_LIMIT = 20000;  // the game's music buffer
constexpr uint32_t VOICE_DATA_LIMIT = 65000;  // the game's voice buffer
constexpr int SOUND_VOLUME_MAX = 100;

// The resident FM driver's block: clear of the game's status bytes (0400:)
// and music buffer (0500:0000..4E1F) and below the DOS memory pool.
constexpr uint16_t FM_DRIVER_SEGMENT = 0x0A00;

// ---- game thread ----

// Nothing resident, no status address, both players silent.
void sound_stand_in_reset();

// Makes the FM driver resident on vector (its block and the "FMDRV" bytes
// at 0x103), or removes it.
void sound_fm_install(uint8_t vector);
void sound_fm_remove();
bool sound_fm_answers(uint8_t vector);

// One call of the FM driver's protocol, BX = function.
void sound_fm_call(DriverRegs* regs);

// The bytes of the game's memory a call copies out (linear address and
// count, 0 for none), so that a second stand-in fed the same calls with only
// these bytes plays the same: the page's sound worklet.
struct SoundCallData {
    uint32_t at;
    uint32_t size;
};
SoundCallData sound_fm_call_data(const DriverRegs& regs);
SoundCallData sound_voice_call_data(const DriverRegs& regs);

// Copies those bytes out of the game's memory (data.size bytes to out).
void sound_call_data_copy(SoundCallData data, uint8_t* out);

// Whether the voice driver can initialise (an audio path exists).
void sound_voice_enable(bool on);

// True when the block at segment holds the driver file our forge writes.
bool sound_voice_block_ours(uint16_t segment);

// One call of the voice driver's protocol, BX = function.
void sound_voice_call(DriverRegs* regs);

enum SoundStatus : uint8_t { SOUND_STATUS_NONE, SOUND_STATUS_FM, SOUND_STATUS_VOICE, SOUND_STATUS_VOICE_HIGH };

// When segment:offset is the status byte or a byte of the status word (low
// byte, high byte) the game handed over, stores the byte the driver keeps
// there (also into the memory) and says which; SOUND_STATUS_NONE otherwise.
SoundStatus sound_status_read(uint16_t segment, uint16_t offset, uint8_t* value);

// An effect is being output (the status word is non-zero).
bool sound_voice_busy();

// A status the game has handed over has changed since the game last read
// it (its own calls count as read): the page's idle wait lets it look.
bool sound_status_unread();

// The emulated chip the FM driver plays on; the default after a reset is
// OPL_CORE_DEFAULT. Only while no audio thread renders: the piece playing
// and its instruments are forgotten.
void sound_set_opl_core(OplCore core);

// The frames a second the chip renders and the mixer puts out, SOUND_RATE
// after a reset: a device that runs at another rate gets its own without a
// conversion after the mixer. As sound_set_opl_core, only while no audio
// thread renders.
void sound_set_rate(int rate);

// Volumes 0..100 (clamped), default 100; any thread.
void sound_set_music_volume(int volume);
void sound_set_effects_volume(int volume);

// ---- audio thread ----

// Off: the sequencer and the decoder run (so the status keeps its timing),
// the OPL2 is not emulated and the output is silent. On by default.
void sound_set_synthesis(bool on);

// Renders frames stereo frames of 16-bit samples at the rate set.
void sound_render(int16_t* out, int frames);

// Lets frames pass as sound_render would, with the same timing of the
// commands and the status, but synthesises and mixes nothing: for time
// nobody hears.
void sound_skip(int frames);

// How many frames, at most limit, are sure to pass (rendered or skipped)
// before the status byte or word next changes; 0 when that cannot be told
// ahead (calls not yet taken, a reset's fade, an effect playing). A piece's
// events are run ahead on a copy of its sequencer, without a chip. For the
// thread that renders, or a backend whose game thread also renders: the
// page sleeps through a still screen's click-wait until then.
uint64_t sound_frames_before_status_change(uint64_t limit);
