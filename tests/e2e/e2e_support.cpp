#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/png/png.h"

namespace e2e {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeltox-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/data");
    std::filesystem::create_directory(dir_ + "/shots");
}

Sandbox::~Sandbox() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string Sandbox::data_path(const std::string& name) const { return dir_ + "/data/" + name; }

void Sandbox::put(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(data_path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Sandbox::get(const std::string& name) const {
    std::string s = slurp(data_path(name));
    return Bytes(s.begin(), s.end());
}

bool Sandbox::has(const std::string& name) const { return std::filesystem::exists(data_path(name)); }

RunResult Sandbox::run(const std::string& script, const std::vector<std::string>& options) const {
    const std::string script_path = dir_ + "/script.txt";
    std::ofstream(script_path, std::ios::binary | std::ios::trunc) << script;
    const std::string trace_path = dir_ + "/trace.txt";
    const std::string console_path = dir_ + "/console.txt";
    const std::string err_path = dir_ + "/stderr.txt";
    std::filesystem::remove(trace_path);
    std::filesystem::remove(console_path);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/shots"))
        std::filesystem::remove(entry.path());

    std::vector<std::string> args = {ZELTOX_HEADLESS_BIN, "--dir", dir_ + "/data", "--script", script_path,
                                     "--shots", dir_ + "/shots", "--trace", trace_path, "--console",
                                     console_path};
    args.insert(args.end(), options.begin(), options.end());

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(ZELTOX_HEADLESS_BIN, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.trace = slurp(trace_path);
    result.console = slurp(console_path);
    result.errors = slurp(err_path);
    return result;
}

Picture Sandbox::shot(const std::string& name) const {
    Picture p;
    p.loaded = png_read_indexed((dir_ + "/shots/" + name + ".png").c_str(), &p.width, &p.height, &p.pixels,
                                &p.palette);
    return p;
}

std::vector<std::string> trace_events(const std::string& trace) {
    std::vector<std::string> out;
    std::stringstream ss(trace);
    std::string line;
    while (std::getline(ss, line)) {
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
        if (t >= from && rest.size() >= event.size() &&
            rest.compare(rest.size() - event.size(), event.size(), event) == 0)
            return t;
    }
    return -1;
}

}  // namespace e2e
