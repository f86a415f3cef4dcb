// The headless machine's script parser and the runner's time parser: the
// input as a script and as a start time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    // The runner refuses a script with a NUL byte; the parser sees text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string script = text.substr(0, text.find('\0'));
    if (headless_set_script(script.c_str())) {
        headless_script_remaining();
    } else {
        headless_script_error_line();
        headless_script_error();
    }
    int64_t epoch = 0;
    headless_parse_time(script.substr(0, 40).c_str(), &epoch);
    return 0;
}
