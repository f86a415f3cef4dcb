// The box images REZIRA2/3/4.PCC: standard 8-bit PCX files, and what the
// game's own decoder draws from them is exactly what a standard reader
// (ImageMagick) shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "forge_output.h"
#include "gfx/box_image.h"
#include "gfx/screen.h"
#include "text_scene.h"

namespace {

using forge_test::Bytes;

struct BoxCase {
    const char* name;
    int x;  // where the game draws it
    int y;
};

const BoxCase BOXES[] = {{"REZIRA2.PCC", 80, 20}, {"REZIRA3.PCC", 50, 20}, {"REZIRA4.PCC", 50, 20}};

int le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(ForgeBoxImages, AreStandardPcxWithOneRunPerByteAbove191) {
    for (const BoxCase& box : BOXES) {
        SCOPED_TRACE(box.name);
        const Bytes f = forge_test::forged(box.name);
        ASSERT_GT(f.size(), 128u + 769u);
        EXPECT_EQ(f[0], 0x0A);
        EXPECT_EQ(f[1], 5);   // version with a 256-colour palette
        EXPECT_EQ(f[2], 1);   // run-length encoded
        EXPECT_EQ(f[3], 8);   // bits per pixel
        EXPECT_EQ(f[65], 1);  // one plane
        EXPECT_EQ(le16(f, 4), 0);
        EXPECT_EQ(le16(f, 6), 0);
        const int width = le16(f, 8) + 1, height = le16(f, 10) + 1;
        EXPECT_EQ(width % 2, 0);
        // No padding: the game's decoder starts a new row every width pixels.
        EXPECT_EQ(le16(f, 66), width);
        // The game draws the box on the screen.
        EXPECT_LE(box.x + width, 320);
        EXPECT_LE(box.y + height, 200);

        // Decoding row by row as a standard reader does: every row ends on
        // a code boundary, no run is empty (0xC0, which the game's decoder
        // would take for a pixel), and the data ends at the palette mark.
        size_t at = 128;
        for (int row = 0; row < height; ++row) {
            int x = 0;
            while (x < width) {
                ASSERT_LT(at + 1, f.size());
                const uint8_t code = f[at++];
                if (code >= 0xC0) {
                    ASSERT_NE(code, 0xC0) << "empty run in row " << row;
                    x += code & 0x3F;
                    ++at;
                } else {
                    ++x;
                }
            }
            ASSERT_EQ(x, width) << "run crosses the end of row " << row;
        }
        ASSERT_EQ(at + 769, f.size());
        EXPECT_EQ(f[at], 0x0C);
        const Bytes& pal = forge_test::forged_palette();
        for (int i = 0; i < 768; ++i) ASSERT_EQ(f[at + 1 + i], (pal[i] << 2) | (pal[i] >> 4)) << "palette byte " << i;
    }
}

TEST(ForgeBoxImages, GameDecoderDrawsWhatImageMagickReads) {
    forge_test::TempDir tmp;
    for (const BoxCase& box : BOXES) {
        SCOPED_TRACE(box.name);
        forge_test::use_forged_files();
        const BoxImage image = load_box_image(4, box.name);
        const Bytes f = forge_test::forged(box.name);
        const int width = le16(f, 8) + 1, height = le16(f, 10) + 1;
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        std::memset(screen_buffers[0].pixels, 0, SCREEN_SIZE);
        draw_box_image(4, 1, image.pixel_count, image.width, static_cast<int16_t>(box.x), static_cast<int16_t>(box.y));

        const std::string rgb_path = tmp.file("box.rgb");
        const std::string command = "convert 'pcx:" + forge_test::forged_dir() + "/" + box.name +
                                    "' -depth 8 'rgb:" + rgb_path + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes rgb = forge_test::read_file(rgb_path);
        ASSERT_EQ(rgb.size(), static_cast<size_t>(width * height * 3));

        const uint8_t* pal8 = f.data() + f.size() - 768;
        int mismatches = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t drawn = screen_buffers[0].pixels[y * 320 + x];
                const int bx = x - box.x, by = y - box.y;
                if (bx < 0 || by < 0 || bx >= width || by >= height) {
                    // Nothing outside the box.
                    if (drawn != 0) ++mismatches;
                    continue;
                }
                const uint8_t* seen = rgb.data() + (by * width + bx) * 3;
                for (int k = 0; k < 3; ++k)
                    if (seen[k] != pal8[drawn * 3 + k]) {
                        ++mismatches;
                        break;
                    }
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Every text of every box keeps 4 calm pixels to the box's border and to
// any other edge of the picture under it.
constexpr int BOX_TEXT_MARGIN = 4;

TEST(ForgeBoxImages, EveryTextKeepsItsMarginInEveryBoxKind) {
    for (const text_scene::Screen& box : text_scene::box_screens()) {
        SCOPED_TRACE(box.name);
        const text_scene::Scene s = text_scene::draw_twice(box.script, box.draw);
        const std::vector<text_scene::Piece> pieces = text_scene::text_pieces(s);
        EXPECT_EQ(text_scene::ink_bands(s).size(), box.lines);
        for (const text_scene::Piece& p : pieces)
            EXPECT_GE(text_scene::margin(s, p, BOX_TEXT_MARGIN), BOX_TEXT_MARGIN)
                << "text at (" << p.x0 << ", " << p.y0 << ")-(" << p.x1 << ", " << p.y1 << ")";
    }
}

// The faces of the boxes' buttons, in screen places: the sound box's two
// switches (their amber part; the game writes the state on the dark end)
// and its leave button, the question box's yes and no, the message box's
// OK.
struct ButtonFace {
    const char* box;
    int x0, y0, x1, y1;  // the button's outline, inclusive
};
const ButtonFace BUTTON_FACES[] = {
    {"REZIRA2.PCC", 84, 78, 145, 93}, {"REZIRA2.PCC", 84, 98, 145, 113}, {"REZIRA2.PCC", 84, 138, 186, 153},
    {"REZIRA3.PCC", 85, 94, 154, 114}, {"REZIRA3.PCC", 160, 94, 229, 114}, {"REZIRA4.PCC", 85, 94, 154, 114},
};

constexpr uint8_t BUTTON_LABEL = 31;  // the label's own colour; its shine lies one pixel to the lower right

// A button label keeps the margin of the box texts: 4 free pixels of face
// between its ink (with the shine) and the button's outline on every side.
TEST(ForgeBoxImages, EveryButtonLabelKeepsTheMarginOfTheBoxTexts) {
    for (const ButtonFace& b : BUTTON_FACES) {
        SCOPED_TRACE(std::string(b.box) + " button at (" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ")");
        const BoxCase* place = nullptr;
        for (const BoxCase& box : BOXES)
            if (std::strcmp(box.name, b.box) == 0) place = &box;
        ASSERT_NE(place, nullptr);
        forge_test::use_forged_files();
        const BoxImage image = load_box_image(4, b.box);
        std::memset(screen_buffers[0].pixels, 0, SCREEN_SIZE);
        draw_box_image(4, 1, image.pixel_count, image.width, static_cast<int16_t>(place->x),
                       static_cast<int16_t>(place->y));
        int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x)
                if (screen_buffers[0].pixels[y * 320 + x] == BUTTON_LABEL) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                }
        ASSERT_GE(x1, 0) << "no label";
        EXPECT_GE(x0 - b.x0 - 1, BOX_TEXT_MARGIN) << "left";
        EXPECT_GE(b.x1 - x1 - 1, BOX_TEXT_MARGIN) << "right";
        EXPECT_GE(y0 - b.y0 - 1, BOX_TEXT_MARGIN) << "top";
        EXPECT_GE(b.y1 - y1 - 1, BOX_TEXT_MARGIN) << "bottom";
    }
}

}  // namespace
