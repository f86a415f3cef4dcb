// What both the recorder and the replay need of the journal: the game's
// version, the digest, and how a call reads in messages.
#include <cstdio>
#include <string>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"

#ifndef ZELTOX_VERSION
// Used when the build defines no version; a recording's header then carries this word.
#define ZELTOX_VERSION "unknown"
#endif

const char* journal_game_version() { return ZELTOX_VERSION; }

// 64-bit FNV-1a, one byte at a time. With size 0 the pointer is never read and the starting value
// comes back, so write_args may pass nullptr for an empty write. The results are stored in
// journals, so another constant or order of steps would no longer match them.
uint64_t journal_digest(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// Reads args at the offsets the note functions pack them; the journal_get helpers give 0 for a
// field that args is too short to hold.
std::string journal_describe(uint8_t call, const std::vector<uint8_t>& args) {
    char buf[96];
    // A format with one conversion ignores b, so calls with a single number share this helper.
    auto hex = [&](const char* format, unsigned a, unsigned b = 0) {
        std::snprintf(buf, sizeof buf, format, a, b);
        return std::string(buf);
    };
    const std::string text(args.begin(), args.end());
    switch (call) {
    case JOURNAL_DELAY: return "clock_delay_ms(" + std::to_string(journal_get_u32(args, 0)) + ")";
    case JOURNAL_TIME_OF_DAY: return "clock_time_of_day()";
    case JOURNAL_CALENDAR: return "clock_calendar_seconds()";
    case JOURNAL_MOUSE_READ: return "mouse_driver_read()";
    case JOURNAL_KEY_WAITING: return "key_waiting()";
    case JOURNAL_KEY_READ: return "key_read()";
    case JOURNAL_PEEK: return hex("dos_peek(%04X:%04X)", journal_get_u16(args, 0), journal_get_u16(args, 2));
    case JOURNAL_GETENV: return "dos_getenv(\"" + text + "\")";
    case JOURNAL_OPEN: return "dos_open_read(\"" + text + "\")";
    case JOURNAL_FILE_LENGTH:
        // Stored unsigned; the cast back prints 0xFFFFFFFF as -1.
        return "dos_file_length(" + std::to_string(static_cast<int32_t>(journal_get_u32(args, 0))) + ")";
    case JOURNAL_READ:
        return "dos_read(" + std::to_string(static_cast<int32_t>(journal_get_u32(args, 0))) + ", " +
               std::to_string(static_cast<int32_t>(journal_get_u32(args, 4))) + " bytes)";
    case JOURNAL_WRITE: {
        // The count takes bytes 0 to 3, the digest 4 to 11, and the name the rest.
        const std::string name = args.size() > 12 ? std::string(args.begin() + 12, args.end()) : std::string();
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(journal_get_u64(args, 4)));
        return "dos_write_file(\"" + name + "\", " + std::to_string(static_cast<int32_t>(journal_get_u32(args, 0))) +
               " bytes of digest " + buf + ")";
    }
    case JOURNAL_GET_VECTOR: return hex("dos_get_vector(0x%02X)", args.empty() ? 0 : args[0]);
    case JOURNAL_ALLOC: return "dos_alloc(" + std::to_string(journal_get_u16(args, 0)) + " paragraphs)";
    case JOURNAL_FM_INTERRUPT:
        // After the vector byte come AX at 1 and BX at 3.
        return hex("fm_driver_interrupt(0x%02X, BX %u)", args.empty() ? 0 : args[0], journal_get_u16(args, 3));
    case JOURNAL_VOICE_CALL:
        // The segment takes two bytes here, which moves BX to 4.
        return hex("voice_driver_call(%04X, BX %u)", journal_get_u16(args, 0), journal_get_u16(args, 4));
    case JOURNAL_END: return "the end of the program";
    default: return "call " + std::to_string(call);
    }
}
