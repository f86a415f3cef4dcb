// Just enough of emcc's header for the page's sound glue (web/audio.cpp) to
// build natively in a test: no JavaScript runs, and the glue's calls into
// the page's output (web/audio_out.cpp) are the test's own.
#pragma once

#define EMSCRIPTEN_KEEPALIVE
