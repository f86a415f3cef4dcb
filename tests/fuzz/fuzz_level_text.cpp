// The level tools' text form of a level set: the input as text to import,
// and as a binary set to export. Both ways must round-trip: an imported set
// exported and imported again gives the same bytes, and so does any binary
// set through export and import. The checks run over both.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "level_check.h"
#include "level_file.h"
#include "level_text.h"

namespace {

void round_trip(const LevelSetImage& set, const char* what) {
    LevelSetImage again{};
    std::vector<std::string> errors;
    if (!import_level_text(export_level_text(set), &again, &errors) || level_set_bytes(again) != level_set_bytes(set)) {
        std::fprintf(stderr, "level text: %s does not come back through export and import (%zu errors)\n", what,
                     errors.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelSetImage set{};
    std::vector<std::string> errors;
    if (import_level_text(std::string(reinterpret_cast<const char*>(data), size), &set, &errors)) {
        round_trip(set, "an imported set");
        check_level_set(set);
    }
    const LevelSetImage binary = level_set_from_bytes(data, size);
    round_trip(binary, "a binary set");
    check_level_set(binary);
    return 0;
}
