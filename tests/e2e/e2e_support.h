// Helpers for end-to-end runs of zeltox-headless: a scratch directory with
// data files made by the test, one run of the runner on a script, and the
// shots, trace and console it leaves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

using Bytes = std::vector<uint8_t>;

// A shot: 320 x 200 palette indices and the 768-byte palette (8-bit).
struct Picture {
    int width = 0;
    int height = 0;
    Bytes pixels;
    Bytes palette;
    bool loaded = false;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    const uint8_t* data() const { return pixels.data(); }
};

struct RunResult {
    int status = -1;      // exit status, -1 when the runner did not exit
    std::string trace;    // the trace file
    std::string console;  // the text screen at exit
    std::string errors;   // the runner's standard error
};

class Sandbox {
public:
    // A fresh directory under the system's temporary directory; removed
    // again by the destructor.
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& dir() const { return dir_; }
    std::string data_path(const std::string& name) const;

    // Data files the game reads and writes.
    void put(const std::string& name, const Bytes& bytes) const;
    Bytes get(const std::string& name) const;
    bool has(const std::string& name) const;

    // Runs the runner on the data directory with this script; extra
    // options follow the standard ones.
    RunResult run(const std::string& script, const std::vector<std::string>& options = {}) const;

    // The shot NAME.png of the last run (loaded = false when missing).
    Picture shot(const std::string& name) const;

private:
    std::string dir_;
};

// Lines of a trace with the time stamp cut off ("open ZARORI1.PIC").
std::vector<std::string> trace_events(const std::string& trace);

// The virtual milliseconds of the first trace line at or after `from` that
// ends with `event`, or -1.
long trace_time(const std::string& trace, const std::string& event, long from = 0);

}  // namespace e2e
