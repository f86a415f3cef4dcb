// A directory of a test's own: new and empty, under the system's temporary
// directory, with a unique name so concurrent runs (of one binary or of two
// build trees) never share or remove each other's files.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// Named TAG-XXXXXX; empty when it cannot be made.
inline std::string make_scratch_dir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// For fixtures whose SetUp runs again for every case of a table: empties
// dir when it is there, else makes a new one. False when it cannot.
inline bool renew_scratch_dir(std::filesystem::path& dir, const std::string& tag) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        dir = make_scratch_dir(tag);
        return !dir.empty();
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return std::filesystem::is_empty(dir, ec) && !ec;
}
