// Just enough of emcc's header for the page's sound glue (web/audio.cpp) to
// build natively in a test: no JavaScript runs, and the page's audio start
// asks the test instead.
#pragma once

#define EMSCRIPTEN_KEEPALIVE
// The glue's only script call starts the page's output at a rate; the test
// says whether the page has Web Audio.
#define EM_ASM_INT(code, ...) web_glue_audio_start(__VA_ARGS__)
int web_glue_audio_start(int rate);
