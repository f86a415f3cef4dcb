// The sound glue's calls into the page's output (audio.js), apart from the
// glue so that its test can build it natively and stand in for these.
#include <emscripten.h>

#include "platform/audio/sound_stand_in.h"
#include "platform/web/web.h"

namespace {

uint8_t call_bytes[VOICE_DATA_LIMIT];  // the largest data a call copies

EM_JS(int, start_output, (int rate, int core), { return Module.zeltoxAudioStart(rate, core); });

EM_JS(double, output_clock, (), { return Module.zeltoxAudioClock(); });

EM_JS(void, output_origin, (double frames), { Module.zeltoxAudioOrigin(frames); });

EM_JS(void, output_call, (int voice, const DriverRegs* regs, uint32_t at, const uint8_t* bytes, uint32_t size,
                          double stamp), {
    Module.zeltoxAudioCall(voice, HEAPU16.slice(regs >> 1, (regs >> 1) + 6), at,
                           size ? HEAPU8.slice(bytes, bytes + size) : null, stamp);
});

}  // namespace

bool web_audio_start(int rate, OplCore core) { return start_output(rate, core) != 0; }

double web_audio_clock() { return output_clock(); }

void web_audio_origin(int64_t frames) { output_origin(static_cast<double>(frames)); }

void web_audio_forward(bool voice, const DriverRegs& regs, SoundCallData data, int64_t stamp) {
    if (data.size > sizeof call_bytes) data.size = 0;
    sound_call_data_copy(data, call_bytes);
    output_call(voice ? 1 : 0, &regs, data.at, call_bytes, data.size, static_cast<double>(stamp));
}
