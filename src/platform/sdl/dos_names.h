// File names the game may open: plain names of the working directory.
#pragma once
#include <cstring>

inline bool dos_plain_name(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    if (std::strstr(name, "..")) return false;
    return std::strcmp(name, ".") != 0;
}
