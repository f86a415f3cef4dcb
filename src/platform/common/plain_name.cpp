// The one test every backend applies before touching a file.
#include "platform/common/plain_name.h"

#include <cstring>

bool dos_plain_name(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    if (std::strstr(name, "..")) return false;
    return std::strcmp(name, ".") != 0;
}
