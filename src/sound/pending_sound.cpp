// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "sound/music.h"
#include "sound/sound_dialog.h"
#include "sound/voice.h"
MusicState music;
VoiceState voice;
void music_init() {}
uint8_t music_load(const char*) { return 1; }
void music_start() {}
void music_stop() {}
void music_keep_alive() {}
void music_release() {}
void voice_init() {}
uint8_t voice_load_driver() { return 0; }
uint16_t voice_alloc_buffer() { return 0; }
void effect_load(int) {}
int effect_read_file(const char*) { return EFFECT_OPEN_FAILED; }
void voice_play() {}
void play_effect(int, bool) {}
void voice_free_buffer() {}
void voice_shutdown() {}
void sound_dialog() {}
