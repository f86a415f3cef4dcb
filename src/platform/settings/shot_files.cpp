#include "platform/settings/shot_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "formats/png/png.h"
#include "platform/common/atomic_write.h"
#include "platform/common/file_layers.h"

namespace {

constexpr int MAX_SUFFIX = 1000;

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The bytes under the target's name, through the atomic write's exclusive
// temporary, linked to the name: the link fails when the name is taken, so
// nothing is ever replaced, not even by a race.
bool claim(const std::string& dir, const std::string& target, const std::vector<uint8_t>& bytes) {
    return !bytes.empty() && atomic_create_file(dir, target.substr(target.rfind('/') + 1), bytes.data(), bytes.size());
}

}  // namespace

std::string shot_base_name(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "zeltox-%04d%02d%02d-%02d%02d%02d", (t.tm_year + 1900) % 10000, (t.tm_mon + 1) % 100,
                  t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
    return buf;
}

std::vector<uint8_t> shot_scale_4x3(const uint8_t* page) {
    std::vector<uint8_t> out(static_cast<size_t>(SHOT_COPY_W) * SHOT_COPY_H);
    for (int y = 0; y < SHOT_COPY_H; ++y) {
        const uint8_t* in = page + (y * 200 / SHOT_COPY_H) * 320;
        uint8_t* row = out.data() + static_cast<size_t>(y) * SHOT_COPY_W;
        for (int x = 0; x < SHOT_COPY_W; ++x) row[x] = in[x * 320 / SHOT_COPY_W];
    }
    return out;
}

std::string shot_write_png(const std::string& dir, const std::string& base, const uint8_t* page,
                           const uint8_t* palette_rgb8) {
    if (!file_layers_make_dirs(dir)) return {};
    const std::vector<uint8_t> copy = shot_scale_4x3(page);
    for (int n = 1; n <= MAX_SUFFIX; ++n) {
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string name = dir + "/" + base + (n > 1 ? "-" + std::to_string(n) : std::string());
#pragma GCC diagnostic pop
        const std::string small = name + ".png", large = name + "-1280x960.png";
        if (exists(small) || exists(large)) continue;
        const bool ok = claim(dir, small, png_encode_indexed(320, 200, page, palette_rgb8));
        if (!ok) {
            if (exists(small)) continue;  // taken meanwhile
            return {};
        }
        claim(dir, large, png_encode_indexed(SHOT_COPY_W, SHOT_COPY_H, copy.data(), palette_rgb8));
        return small;
    }
    return {};
}

std::string shot_write_text(const std::string& dir, const std::string& base, const std::string& text) {
    if (!file_layers_make_dirs(dir)) return {};
    for (int n = 1; n <= MAX_SUFFIX; ++n) {
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string path = dir + "/" + base + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".txt";
#pragma GCC diagnostic pop
        if (exists(path)) continue;
        const bool ok = atomic_create_file(dir, path.substr(path.rfind('/') + 1), text.data(), text.size());
        if (ok) return path;
        if (!exists(path)) return {};
    }
    return {};
}
