// The window's zeltox.conf: any text parsed as the game parses it. Every
// message quotes what the file says escaped, so no control byte reaches
// the terminal, and the text written back after a change reads back with
// the changed keys set, whatever else the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings s;
    std::vector<std::string> errors;
    settings_parse_config(&s, text, "f", &errors);
    for (const std::string& e : errors)
        for (const char c : e)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                std::fprintf(stderr, "settings: a control byte %d in a message\n", c);
                std::abort();
            }
    const std::string updated = settings_update_config(text, {{"fullscreen", "yes"}, {"window-size", "1280x960"}});
    Settings again;
    settings_parse_config(&again, updated, "f", &errors);
    if (!again.fullscreen || again.window_w != 1280 || again.window_h != 960) {
        std::fprintf(stderr, "settings: the keys written back do not read back\n");
        std::abort();
    }
    return 0;
}
