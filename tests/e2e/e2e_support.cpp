/*
 * Runs programs in child processes and hands their results back to the tests as strings and
 * pictures. A test puts data files into a Sandbox, and run writes the script, starts the runner
 * through run_headless and reads the trace, console and errors back; shot then decodes pictures
 * from the same directory. The data directory outlives a run, so a later run in the same Sandbox
 * sees the files an earlier one left. run_program_held is a separate route for other programs, and
 * the remaining functions build data files in memory or search trace text.
 */
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/png/png.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/signature_font.h"

namespace e2e {

// A file that cannot be opened yields no characters, so callers cannot tell a missing file from an
// empty one.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int run_headless(const std::vector<std::string>& args, const std::string& err_path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZELTOX_HEADLESS_BIN));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(ZELTOX_HEADLESS_BIN, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal gives -1, while a failed exec shows up as exit status 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& cwd) {
    // The empty hook tests false in run_program_held, so the child is released at once.
    return run_program_held(program, args, env, cwd, {});
}

ProgramRun run_program_held(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::function<void(int pid)>& before_exec) {
    // The scratch directory lies outside cwd's control and holds only the captured output; it is
    // removed once both files have been read.
    const std::string tmp = make_scratch_dir("zeltox-run");
    ProgramRun run;
    int hold[2];
    if (tmp.empty() || ::pipe(hold) != 0) return run;
    const std::string out_path = tmp + "/out", err_path = tmp + "/err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(hold[1]);
        // The child blocks here until the parent writes its byte. It has closed its own write end
        // first, so if the parent goes away the read returns 0 and the child exits instead of
        // hanging.
        char go = 0;
        if (::read(hold[0], &go, 1) != 1) ::_exit(125);
        ::close(hold[0]);
        ::dup2(::open("/dev/null", O_RDONLY), 0);
        ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        // The change of directory comes after the output files are opened and before execve, so a
        // relative program path is resolved against cwd.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(hold[0]);
    // The child exists but has not yet exec'd, so its pid is already the one the program will run
    // under.
    if (pid > 0 && before_exec) before_exec(pid);
    const char go = 1;
    const bool released = ::write(hold[1], &go, 1) == 1;
    ::close(hold[1]);
    int status = 0;
    struct rusage usage {};
    // The status stays -1 unless the child was released, waited for and exited normally. 125, 126
    // and 127 can also come from the child's own setup: no release, no cwd, no exec.
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && released)
        run.status = WEXITSTATUS(status);
    run.max_rss_kb = usage.ru_maxrss;
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    return run;
}

Sandbox::Sandbox() {
    dir_ = make_scratch_dir("zeltox-e2e");
    if (dir_.empty()) throw std::runtime_error("no scratch directory");
    std::filesystem::create_directory(dir_ + "/data");
    std::filesystem::create_directory(dir_ + "/shots");
}

Sandbox::~Sandbox() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string Sandbox::data_path(const std::string& name) const { return dir_ + "/data/" + name; }

void Sandbox::put(const std::string& name, const Bytes& bytes) const { write_bytes(data_path(name), bytes); }

Bytes Sandbox::get(const std::string& name) const { return read_bytes(data_path(name)); }

bool Sandbox::has(const std::string& name) const { return std::filesystem::exists(data_path(name)); }

RunResult Sandbox::run(const std::string& script, const std::vector<std::string>& options) const {
    const std::string script_path = dir_ + "/script.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the runner
    // opens the script.
    std::ofstream(script_path, std::ios::binary | std::ios::trunc) << script;
    const std::string trace_path = dir_ + "/trace.txt";
    const std::string console_path = dir_ + "/console.txt";
    const std::string err_path = dir_ + "/stderr.txt";
    // Old results go first, so a run that stops early cannot pass off the previous run's trace,
    // console or shots as its own.
    std::filesystem::remove(trace_path);
    std::filesystem::remove(console_path);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/shots"))
        std::filesystem::remove(entry.path());

    std::vector<std::string> args = {"--dir",         dir_ + "/data", "--script", script_path, "--shots",
                                     dir_ + "/shots", "--trace",      trace_path, "--console", console_path};
    args.insert(args.end(), options.begin(), options.end());

    RunResult result;
    result.status = run_headless(args, err_path);
    result.trace = slurp(trace_path);
    result.console = slurp(console_path);
    result.errors = slurp(err_path);
    return result;
}

Picture Sandbox::shot(const std::string& name) const {
    Picture p;
    p.loaded = png_read_indexed((dir_ + "/shots/" + name + ".png").c_str(), &p.width, &p.height, &p.pixels, &p.palette);
    return p;
}

std::vector<std::string> trace_events(const std::string& trace) {
    std::vector<std::string> out;
    std::stringstream ss(trace);
    std::string line;
    while (std::getline(ss, line)) {
        // The time stamp ends at the first space; a line without one is kept whole here, but
        // skipped by trace_time.
        size_t space = line.find(' ');
        out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
}

long trace_time(const std::string& trace, const std::string& event, long from) {
    std::stringstream ss(trace);
    std::string line;
    while (std::getline(ss, line)) {
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        long t = std::strtol(line.c_str(), nullptr, 10);
        std::string rest = line.substr(space + 1);
        // Only the end of the line is compared, so "open ZARORI6.PIC" matches whatever stands
        // between it and the time stamp.
        if (t >= from && rest.size() >= event.size() &&
            rest.compare(rest.size() - event.size(), event.size(), event) == 0)
            return t;
    }
    return -1;
}

// Both edges are included and nothing is clipped, so the rectangle must lie inside the picture.
void paint(Bytes& p, int left, int top, int right, int bottom, uint8_t colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) p[y * W + x] = colour;
}

Bytes block_tile_sheet() {
    Bytes sheet(PICTURE_SIZE, 0);
    for (int t = 1; t <= 71; ++t) {
        // Slots are 31 by 25 pixels, nine to a row, with slot 0 left empty. Tile 71 has column 8
        // and row 7, so it starts at 248,175 and ends at 278,198, inside the sheet and left of the
        // digits.
        const int x = (t % 9) * 31, y = (t / 9) * 25;
        paint(sheet, x, y, x + 30, y + 23, tile_colour(t));
        sheet[y * W + x] = 0;
    }
    // Digit 9 ends at row 171; the rows below carry 210 and 211, which lie outside the digit
    // range.
    for (int y = 12; y < 200; ++y)
        for (int x = 303; x < 319; ++x) sheet[y * W + x] = static_cast<uint8_t>(DIGIT + (y - 12) / 16);
    return sheet;
}

Bytes signature_font_file() {
    Bytes f(2048, 0);
    for (int g = 0; g < 256; ++g)
        for (int row = 0; row < 8; ++row) f[g * 8 + row] = signature_font::glyph_row(static_cast<uint8_t>(g), row);
    return f;
}

Bytes ramp_palette() {
    Bytes p(768);
    // The remainder keeps each byte within 0..63: byte 13 gives 65 mod 64 = 1.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 5) % 64);
    return p;
}

Level row_push_level(uint8_t limit) {
    Level l;
    l.limit = limit;
    l.start_tile = 7;
    for (int c = 1; c <= 6; ++c) l.start[cell(c, 3)] = static_cast<uint8_t>(c);
    // The goal starts as a copy, then row 3 is shifted: 1 2 3 4 5 6 becomes 7 1 2 3 4 5.
    std::memcpy(l.goal, l.start, 64);
    l.goal[cell(1, 3)] = 7;
    for (int c = 2; c <= 6; ++c) l.goal[cell(c, 3)] = static_cast<uint8_t>(c - 1);
    return l;
}

Bytes level_file(const std::vector<Level>& levels) {
    Bytes f(20250, 0);
    for (size_t i = 0; i < levels.size(); ++i) {
        // A record is 5 + 1 + 1 + 64 + 64 = 135 bytes, goal before start, so the file has room for
        // 150; a longer list would write past the buffer.
        uint8_t* r = f.data() + i * 135;
        std::memcpy(r, levels[i].code, 5);
        r[5] = levels[i].limit;
        r[6] = levels[i].start_tile;
        std::memcpy(r + 7, levels[i].goal, 64);
        std::memcpy(r + 71, levels[i].start, 64);
    }
    return f;
}

std::string shot(const std::string& name) { return "shot " + name + "\n"; }

std::string tail(const std::string& trace) {
    // The cut is by characters, so the first line shown may be a partial one.
    return "\ntrace ends:\n" + (trace.size() > 800 ? trace.substr(trace.size() - 800) : trace);
}

}  // namespace e2e
