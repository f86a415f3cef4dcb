// Helpers for the forge's tests: runs of the zeltox-forge binary into
// scratch directories, one shared forged data set, its files loaded into
// the game's buffers, and colour contrast as a reader sees it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace forge_test {

using Bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct RunResult {
    int status = -1;  // exit status, -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs zeltox-forge, or the headless runner zeltox-headless, with these
// arguments.
RunResult run_forge(const std::vector<std::string>& args);
RunResult run_headless(const std::vector<std::string>& args);

bool file_exists(const std::string& path);
Bytes read_file(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes);

// One data set forged for the whole test binary.
const std::string& forged_dir();
Bytes forged(const std::string& name);

// The game's machine, reset, reading its files from the forged set.
void use_forged_files();

// The forged palette (6-bit).
const Bytes& forged_palette();

// WCAG contrast ratio of two palette entries (1 .. 21).
double contrast(const Bytes& palette6, uint8_t a, uint8_t b);

}  // namespace forge_test
