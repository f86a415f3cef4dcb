// The sound card of the windowed game: an SDL audio device fed by the
// shared driver stand-ins from SDL's audio thread, which plays the part of
// the timer interrupt. The stand-ins render at the device's own rate, so
// nothing converts their output after them.
// Without a device nothing is resident on any FM vector and the voice
// block answers every call with AX = 1, "initialisation failed".
#include <SDL.h>
#include <dirent.h>

#include <cstring>
#include <thread>

#include "platform/audio/driver_calls.h"
#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/journal/journal.h"
#include "platform/sdl/sdl_host.h"
#include "platform/settings/player_files.h"
#include "platform/sound_drivers.h"
#include "platform/window/machine.h"

namespace {

// About 21 ms a buffer at 48 kHz: commands reach the output within one or two.
constexpr Uint16 BUFFER_FRAMES = 1024;
// When the default device does not say its rate.
constexpr int FALLBACK_RATE = 48000;
constexpr uint8_t FM_VECTOR = 0x80;
constexpr int BYTES_PER_FRAME = 4;
constexpr int64_t WAIT_STATUS_US = 1000;  // per read of a busy voice status

SDL_AudioDeviceID device = 0;
// SDL's audio shut down after a failed open. That can wait a tenth of a
// second for a device-watching thread of SDL's own (ALSA's), which need not
// hold up the first picture: it runs beside the game, touching nothing the
// game or the window use, and is joined before SDL itself is shut down.
std::thread audio_quit;

// Whether the kernel has a playback device for raw ALSA to open.
bool alsa_has_playback() {
    DIR* d = opendir("/dev/snd");
    if (d == nullptr) return false;
    bool found = false;
    while (const dirent* e = readdir(d)) {
        const size_t n = std::strlen(e->d_name);
        if (std::strncmp(e->d_name, "pcmC", 4) == 0 && n > 4 && e->d_name[n - 1] == 'p') found = true;
    }
    closedir(d);
    return found;
}

// The sound servers first, raw ALSA only where there is a card: ALSA
// asked for a device that is not there prints its own complaints, line
// after line, for what the game says in one.
void choose_audio_drivers() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr) return;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, alsa_has_playback() ? "pulseaudio,pipewire,alsa" : "pulseaudio,pipewire");
}

void fill(void*, Uint8* stream, int bytes) {
    sound_render(reinterpret_cast<int16_t*>(stream), bytes / BYTES_PER_FRAME);
}

}  // namespace

bool sdl_audio_open() {
    // --no-music and --no-effects: that driver is absent, as on a PC
    // without it; with neither there is nothing to play.
    if (!sdl_settings.music && !sdl_settings.effects) return false;
    choose_audio_drivers();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    SDL_AudioSpec device_spec{};
    want.freq = SDL_GetDefaultAudioInfo(nullptr, &device_spec, 0) == 0 && device_spec.freq > 0 ? device_spec.freq
                                                                                               : FALLBACK_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = fill;
    SDL_AudioSpec have{};
    // The device's rate taken as it is; SDL converts the format if it must.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        audio_quit = std::thread([] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
        return false;
    }
    // Set up before the audio thread starts rendering.
    sound_stand_in_reset();
    sound_set_opl_core(sdl_settings.opl);
    sound_set_rate(have.freq);
    sound_set_music_volume(sdl_settings.music_volume);
    sound_set_effects_volume(sdl_settings.effects_volume);
    if (sdl_settings.music) sound_fm_install(FM_VECTOR);
    sound_voice_enable(sdl_settings.effects);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sdl_audio_close() {
    if (audio_quit.joinable()) audio_quit.join();
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
}

// Here rather than with the rest of the memory: a read may be a read of a
// driver's status.
uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    bool waiting = false;
    const uint8_t value = driver_peek(segment, offset, &waiting);
    // The game waits for an effect's end by reading the status word in a
    // tight loop: keep the window alive and give the core back meanwhile.
    if (waiting) sdl_wait(WAIT_STATUS_US);
    journal_note_peek(segment, offset, value, 0);
    return value;
}

void fm_driver_interrupt(uint8_t vector, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    const bool answers = driver_fm_interrupt(vector, regs);
    journal_note_fm_interrupt(vector, in, *regs, answers);
}

void voice_driver_call(uint16_t segment, DriverRegs* regs) {
    if (regs == nullptr) return;
    const DriverRegs in = *regs;
    driver_voice_call(segment, regs);
    journal_note_voice_call(segment, in, *regs);
}
