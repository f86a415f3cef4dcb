// Helpers for end-to-end runs of zeltox-headless: a scratch directory with
// data files made by the test, one run of the runner on a script, and the
// shots, trace and console it leaves. Also the data files the tests build
// for it (a tile sheet whose tiles read back as colours, the signature font
// as a font file, a palette ramp, level-set files from level records) and
// the small script and message pieces every test file uses.
#pragma once
#include <cstdint>
#include <functional>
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

// Runs zeltox-headless with these arguments after its name, its standard
// error into err_path and its output discarded. Returns the exit status,
// or -1 when it did not exit.
int run_headless(const std::vector<std::string>& args, const std::string& err_path);

// One run of any program: exit status (-1 when it did not exit), its
// standard output and error.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    long max_rss_kb = 0;  // the most memory it held at once
};

// Runs program with args in directory cwd, seeing only the environment
// env ("NAME=VALUE" each); standard input is /dev/null.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& cwd);

// As run_program, but the child waits to exec until before_exec(pid) has
// run here: files named after the program's own pid can be planted first.
ProgramRun run_program_held(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::function<void(int pid)>& before_exec);

// A whole file ("" when it is missing).
std::string slurp(const std::string& path);

// Lines of a trace with the time stamp cut off ("open ZARORI1.PIC").
std::vector<std::string> trace_events(const std::string& trace);

// The virtual milliseconds of the first trace line at or after `from` that
// ends with `event`, or -1.
long trace_time(const std::string& trace, const std::string& event, long from = 0);

// ---------------------------------------------------------------------------
// Data files.

constexpr int W = 320;
constexpr int PICTURE_SIZE = 64000;
constexpr uint8_t DIGIT = 200;  // digit sprite d: top row 200 + d

// Board cells are stored column by column, 8 to a column.
inline int cell(int col, int row) { return col * 8 + row; }

// Tile t is drawn in colour 100 + t.
inline uint8_t tile_colour(int t) { return static_cast<uint8_t>(100 + t); }

// Fills the rectangle left..right x top..bottom of a 320-wide picture.
void paint(Bytes& p, int left, int top, int right, int bottom, uint8_t colour);

// Tiles 1..71 as solid blocks of tile_colour(t) with a transparent top-left
// pixel, and the digit sprites 0..9 as 16-row bands of DIGIT + d.
Bytes block_tile_sheet();

// The signature font as a 2048-byte font file.
Bytes signature_font_file();

// A 6-bit palette of (i * 5) mod 64.
Bytes ramp_palette();

// A level record of the set file (code, limit, start tile, goal, start).
struct Level {
    uint8_t code[5] = {};
    uint8_t limit = 0;
    uint8_t start_tile = 0;
    uint8_t goal[64] = {};
    uint8_t start[64] = {};
};

// A level with no code yet, solved by one push from the left into row 3:
// row 3 holds 1..6, the held 7 goes in and 6 comes out.
Level row_push_level(uint8_t limit);

// The 20250-byte set file: these records first, the rest zero.
Bytes level_file(const std::vector<Level>& levels);

// A script line that takes a shot.
std::string shot(const std::string& name);

// The end of a trace, for failure messages.
std::string tail(const std::string& trace);

}  // namespace e2e
