// zeltox-forge: writes the game's free data set.
//
//   zeltox-forge [--force] OUTDIR   every data file, and the icons in
//                                   OUTDIR/icons; an existing level set or
//                                   high-score table is kept unless
//                                   --force is given
//   zeltox-forge --preview DIR      PNG previews of the pictures
//   zeltox-forge --showcase DIR     the data set with a small level set and
//                                   showcase.script, a walk for the
//                                   headless runner (tools/shots.sh)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "forge_art.h"
#include "platform/common/atomic_write.h"
#include "platform/common/option_table.h"
#include "showcase.h"

namespace {

enum ForgeOption { FORGE_FORCE, FORGE_PREVIEW, FORGE_SHOWCASE, FORGE_HELP };

// In ForgeOption's order.
constexpr OptionRow OPTIONS[] = {
    {.flag = "--force", .help = "replace an existing level set and high-score table too"},
    {.flag = "--preview", .help = "write PNG previews of the pictures into DIR instead of the data set"},
    {.flag = "--showcase", .help = "write the data set with a small level set and showcase.script into DIR"},
    {.flag = "--help", .alias = "-h", .help = "show this text"},
};

const char* const USAGE =
    "usage: zeltox-forge [--force] OUTDIR\n"
    "       zeltox-forge --preview DIR\n"
    "       zeltox-forge --showcase DIR\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

bool make_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "zeltox-forge: cannot create directory %s\n", dir.c_str());
        return false;
    }
    return true;
}

// Written whole or not at all, never through a planted symlink. Returns
// true, or false with the message printed.
bool write_whole(const std::string& path, const Bytes& bytes) {
    std::string error;
    if (write_output_file(path, bytes.data(), bytes.size(), &error)) return true;
    std::fprintf(stderr, "zeltox-forge: %s\n", error.c_str());
    return false;
}

int forge(const std::string& dir, bool force) {
    if (!make_dir(dir)) return 1;
    if (!make_dir(dir + "/icons")) return 1;
    std::vector<ForgeFile> files = forge_data_set();
    for (ForgeFile& icon : forge_icons()) files.push_back(std::move(icon));
    int written = 0;
    for (const ForgeFile& file : files) {
        const std::string path = dir + "/" + file.name;
        std::error_code ec;
        if (file.players_file && !force && std::filesystem::exists(path, ec)) {
            std::printf("zeltox-forge: kept %s (use --force to replace it)\n", path.c_str());
            continue;
        }
        if (!write_whole(path, file.bytes)) return 1;
        ++written;
    }
    std::printf("zeltox-forge: wrote %d files to %s\n", written, dir.c_str());
    return 0;
}

int preview(const std::string& dir) {
    if (!make_dir(dir)) return 1;
    std::string error;
    if (!forge_previews(dir, &error)) {
        std::fprintf(stderr, "zeltox-forge: %s\n", error.c_str());
        return 1;
    }
    std::printf("zeltox-forge: previews in %s\n", dir.c_str());
    return 0;
}

int showcase(const std::string& dir) {
    if (forge(dir, true) != 0) return 1;
    const std::string script = forge_showcase_script();
    for (const auto& [name, bytes] :
         {std::pair<std::string, Bytes>{"VIDUVI.LEV", forge_showcase_levels()},
          std::pair<std::string, Bytes>{"showcase.script", Bytes(script.begin(), script.end())}}) {
        if (!write_whole(dir + "/" + name, bytes)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const OptionParse args = options_parse(OPTIONS, argc, argv, 1);
    bool on[std::size(OPTIONS)] = {};
    std::vector<std::string> dirs;
    for (const OptionHit& hit : args.hits) {
        if (hit.row < 0)
            dirs.push_back(hit.value.text);
        else
            on[hit.row] = true;
    }
    if (on[FORGE_HELP]) {
        std::printf("%s\n%s", USAGE, options_help(OPTIONS).c_str());
        return 0;
    }
    const bool force = on[FORGE_FORCE], previews = on[FORGE_PREVIEW], walk = on[FORGE_SHOWCASE];
    if (args.fault != OPTION_OK || dirs.size() != 1 || dirs[0].empty() || int(previews) + int(walk) + int(force) > 1)
        return usage();
    const std::string& dir = dirs[0];
    if (walk) return showcase(dir);
    return previews ? preview(dir) : forge(dir, force);
}
