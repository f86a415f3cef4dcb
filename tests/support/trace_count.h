// How often something stands in the headless machine's trace: the files a
// routine opened, the driver calls it made.
#pragma once
#include <string>

#include "platform/headless/headless.h"

inline int trace_count(const std::string& needle) {
    const std::string t = headless_trace();
    int n = 0;
    for (size_t p = t.find(needle); p != std::string::npos; p = t.find(needle, p + 1)) ++n;
    return n;
}
