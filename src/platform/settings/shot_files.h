// Screenshot files of the windowed game (F12), kept apart from SDL so the
// naming and the never-overwrite rule can be tested on their own.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

constexpr int SHOT_COPY_W = 1280;
constexpr int SHOT_COPY_H = 960;

// "zeltox-YYYYMMDD-HHMMSS" for that local time.
std::string shot_base_name(const std::tm& t);

// The 320 x 200 page as a 4:3 copy of SHOT_COPY_W x SHOT_COPY_H indices:
// whole pixels, each source row 4 or 5 rows high, nothing blended.
std::vector<uint8_t> shot_scale_4x3(const uint8_t* page);

// Writes NAME.png (the 320 x 200 page, indexed with palette_rgb8, 768
// bytes) and NAME-1280x960.png into dir, where NAME is base, or base-2,
// base-3 ... when a file of that name is there already: an existing file is
// never replaced. Creates dir when missing. Returns the path of the
// 320 x 200 file, or "" when nothing could be written.
std::string shot_write_png(const std::string& dir, const std::string& base, const uint8_t* page,
                           const uint8_t* palette_rgb8);

// The same for the text screen: NAME.txt with these bytes.
std::string shot_write_text(const std::string& dir, const std::string& base, const std::string& text);
