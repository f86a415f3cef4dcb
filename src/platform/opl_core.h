// The emulated OPL2s the FM driver stand-in can play on: the cores AdPlug
// ships and our own lean one, by the names the settings and the options
// take. No AdPlug type here, so the settings can name a core without seeing
// the library.
#pragma once
#include <cstdint>
#include <cstring>

enum OplCore : uint8_t { OPL_WOODY, OPL_NUKED, OPL_SATOH, OPL_KEN, OPL_LEAN, OPL_CORE_COUNT };

constexpr const char* OPL_CORE_NAMES[OPL_CORE_COUNT] = {"woody", "nuked", "satoh", "ken", "lean"};

// The cheapest core that sounds as close to Nuked (the most exact one) as
// Nuked itself with its register writes 5 ms late; the audio tests measure
// it so on the forged pieces.
constexpr OplCore OPL_CORE_DEFAULT = OPL_LEAN;

// The choices as --help and the errors list them.
constexpr const char OPL_CORE_CHOICES[] = "woody, nuked, satoh, ken or lean";

// False, leaving core as it is, when name is none of the cores.
inline bool opl_core_from_name(const char* name, OplCore* core) {
    for (int i = 0; i < OPL_CORE_COUNT; ++i) {
        if (std::strcmp(name, OPL_CORE_NAMES[i]) == 0) {
            *core = static_cast<OplCore>(i);
            return true;
        }
    }
    return false;
}
