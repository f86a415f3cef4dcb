// Helpers for the forge's tests (see forge_output.h).
#include "forge_output.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace forge_test {

TempDir::TempDir() { path_ = make_scratch_dir("zeltox-forge-test"); }

// The error code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both output streams go to files in a directory that lives only as long as this call, so they are
// read into the result before it returns.
RunResult run_tool(const char* binary, const std::vector<std::string>& args) {
    TempDir logs;
    std::string command = quoted(binary);
    // A GCC 12 false positive in std::string's inlined insert (optimised builds):
    // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (const std::string& a : args) command += " " + quoted(a);
#pragma GCC diagnostic pop
    command += " >" + quoted(logs.file("out")) + " 2>" + quoted(logs.file("err"));
    const int raw = std::system(command.c_str());
    RunResult r;
    // The exit code counts only after a normal exit; a shell that could not be started or was
    // ended by a signal gives -1.
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(logs.file("out"));
    r.err = slurp(logs.file("err"));
    return r;
}

}  // namespace

RunResult run_forge(const std::vector<std::string>& args) { return run_tool(ZELTOX_FORGE_BIN, args); }

RunResult run_headless(const std::vector<std::string>& args) { return run_tool(ZELTOX_HEADLESS_BIN, args); }

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

Bytes read_file(const std::string& path) { return read_bytes(path); }

void write_file(const std::string& path, const Bytes& bytes) { write_bytes(path, bytes); }

// The forge runs once per process, at the first call, and the tests share its output until the
// directory is removed at exit. The statics depend on each other in this order. A failed run is
// not repeated: the path then stays empty.
const std::string& forged_dir() {
    static TempDir dir;
    static const bool made = run_forge({dir.path()}).status == 0;
    static const std::string path = made ? dir.path() : std::string();
    return path;
}

Bytes forged(const std::string& name) { return read_file(forged_dir() + "/" + name); }

void use_forged_files() {
    headless_reset();
    headless_set_dir(forged_dir().c_str());
}

const Bytes& forged_palette() {
    static const Bytes palette = forged("ZARORI0.PAL");
    return palette;
}

namespace {

// Widens the six-bit value to eight bits, then undoes the sRGB curve to get linear light from 0 to
// 1.
double channel(uint8_t v6) {
    const double s = ((v6 << 2) | (v6 >> 4)) / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double luminance(const Bytes& p, uint8_t c) {
    // A short palette makes every colour black, so any contrast comes out as 1 instead of reading
    // past the end.
    if (p.size() < 768) return 0.0;
    return 0.2126 * channel(p[c * 3]) + 0.7152 * channel(p[c * 3 + 1]) + 0.0722 * channel(p[c * 3 + 2]);
}

}  // namespace

double contrast(const Bytes& palette6, uint8_t a, uint8_t b) {
    const double la = luminance(palette6, a), lb = luminance(palette6, b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace forge_test
