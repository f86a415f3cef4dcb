// The pass-code search and the pass-code screen, driven by scripted clicks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/pass_code.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"
#include "support/start_up.h"

namespace {

// After the press that ends the last wait, that click's press and release
// commands are still open: the screen read nothing after it.
constexpr int LAST_CLICK_PENDING = 2;

using Code = std::array<uint8_t, CODE_LENGTH>;

void set_code(int index, const Code& code) { std::memcpy(game.level_set[index].code, code.data(), CODE_LENGTH); }

// Codes of the test set; only code[0] decides whether a record can match.
void make_set() {
    set_code(3, {2, 3, 0, 0, 0});  // a partial code
    set_code(5, {1, 2, 3, 4, 5});
    set_code(9, {1, 2, 3, 4, 5});  // the same code again
    set_code(7, {0, 2, 3, 4, 5});  // no pass code
    set_code(20, {4, 0, 0, 0, 0});
    set_code(149, {5, 5, 5, 5, 5});
    set_code(60, {2, 3, 4, 5, 9});  // a symbol no click can enter
}

class PassCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        make_set();
    }
};

TEST_F(PassCodeTest, SearchTakesTheFirstCodedLevelWithEqualBytes) {
    struct Case {
        Code entered;
        unsigned level;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0}, 0},  // nothing entered: the first level
        {{1, 2, 3, 4, 5}, 5},  // two levels share it: the lower wins
        {{2, 3, 0, 0, 0}, 3},  // partial code, zeros in the same places
        {{2, 3, 4, 0, 0}, 0},  // longer than the stored partial code
        {{2, 0, 0, 0, 0}, 0},  // shorter than it
        {{0, 2, 3, 4, 5}, 0},  // equal to a record without a pass code
        {{4, 0, 0, 0, 0}, 20}, {{5, 5, 5, 5, 5}, 149}, {{2, 3, 4, 5, 9}, 60}, {{5, 4, 3, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        std::memcpy(game.entered_code, c.entered.data(), CODE_LENGTH);
        EXPECT_EQ(find_level_by_code(), c.level)
            << int(c.entered[0]) << int(c.entered[1]) << int(c.entered[2]) << int(c.entered[3]) << int(c.entered[4]);
    }
}

struct Click {
    int x, y;
};

const Click OK{200, 180};
const Click CLEAR{100, 180};

Click symbol(int s) { return {64 * (s - 1) + 30, 30}; }

struct ScreenCase {
    const char* name;
    std::vector<Click> clicks;  // OK is added at the end
    Code code;                  // entered_code afterwards
    unsigned level;
    int frames;  // screens drawn (first one included)
};

TEST_F(PassCodeTest, ClicksFillClearAndConfirmTheCode) {
    const std::vector<ScreenCase> cases = {
        {"ok at once", {}, {0, 0, 0, 0, 0}, 0, 1},
        {"full code", {symbol(1), symbol(2), symbol(3), symbol(4), symbol(5)}, {1, 2, 3, 4, 5}, 5, 6},
        {"partial code", {symbol(2), symbol(3)}, {2, 3, 0, 0, 0}, 3, 3},
        {"unknown code", {symbol(2), symbol(3), symbol(4)}, {2, 3, 4, 0, 0}, 0, 4},
        {"sixth symbol redraws, changes nothing",
         {symbol(5), symbol(5), symbol(5), symbol(5), symbol(5), symbol(1)},
         {5, 5, 5, 5, 5},
         149,
         7},
        {"clear then enter", {symbol(1), symbol(2), CLEAR, symbol(4)}, {4, 0, 0, 0, 0}, 20, 5},
        {"strip bounds", {{63, 64}, {64, 0}, {319, 64}, {128, 30}, {255, 10}}, {1, 2, 5, 3, 4}, 0, 6},
        {"clear button bounds", {symbol(4), {52, 169}, symbol(4), {155, 189}, symbol(4)}, {4, 0, 0, 0, 0}, 20, 6},
        {"no zone: no redraw",
         {{100, 65}, {100, 168}, {156, 169}, {160, 189}, {200, 190}, {51, 180}, {264, 180}, {319, 199}, {0, 100}},
         {0, 0, 0, 0, 0},
         0,
         1},
    };
    for (const ScreenCase& c : cases) {
        SetUp();
        std::string script;
        for (const Click& k : c.clicks) script += "click " + std::to_string(k.x) + " " + std::to_string(k.y) + "\n";
        script += "click " + std::to_string(OK.x) + " " + std::to_string(OK.y) + "\n";
        ASSERT_TRUE(headless_set_script(script.c_str())) << headless_script_error();
        mouse_reset();
        enter_pass_code();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(0, std::memcmp(game.entered_code, c.code.data(), CODE_LENGTH)) << c.name;
        EXPECT_EQ(game.level, c.level) << c.name;
        // Every frame flips the page, so the parity counts the redraws.
        EXPECT_EQ(display_page, c.frames % 2) << c.name << ": screens drawn";
    }
}

TEST_F(PassCodeTest, OkButtonBoundsConfirm) {
    for (Click ok : std::vector<Click>{{161, 169}, {263, 189}, {161, 189}, {263, 169}}) {
        SetUp();
        std::string script = "click 10 10\nclick " + std::to_string(ok.x) + " " + std::to_string(ok.y) + "\n";
        ASSERT_TRUE(headless_set_script(script.c_str()));
        mouse_reset();
        enter_pass_code();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << ok.x << "," << ok.y;
        EXPECT_EQ(game.entered_code[0], 1);
    }
}

TEST_F(PassCodeTest, LeavingFadesClearsTheScreenAndRestoresThePalette) {
    std::memset(palette, 0, sizeof palette);
    palette[3 * 4] = 3;  // brightest component 3: three fade steps
    palette[3 * 200 + 2] = 2;
    palette[3 * 255] = 63;                          // entry 255 is never loaded
    std::memset(buffer_pixels(3), 9, SCREEN_SIZE);  // the picture file is missing
    ASSERT_TRUE(headless_set_script("click 200 180\n"));
    mouse_reset();
    uint64_t start = headless_now_ms();
    enter_pass_code();
    EXPECT_GE(headless_now_ms() - start, 3u * 5u) << "fade pauses";
    EXPECT_FALSE(headless_pointer_shown());
    const uint8_t* shown = vga_page(vga_shown_page());
    for (int i = 0; i < SCREEN_SIZE; ++i) ASSERT_EQ(shown[i], 0) << "pixel " << i;
    uint8_t rgb[3];
    vga_get_dac(4, rgb);
    EXPECT_EQ(rgb[0], 3);
    vga_get_dac(200, rgb);
    EXPECT_EQ(rgb[2], 2);
    vga_get_dac(255, rgb);
    EXPECT_EQ(rgb[0], 0);
}

}  // namespace
