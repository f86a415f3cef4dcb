// Typed name entry: key rules, the shown name and the cursor block.
#include "input/name_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "support/start_up.h"

namespace {

constexpr int EXT = -1;  // marks "0 then the next code" in a key list

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_to_start_up();
        bind_display_memory();
        set_video_mode(DISPLAY_MODE_GRAPHICS);
        mouse_reset();
    }

    static void push(const std::vector<int>& keys) {
        for (int k : keys) headless_push_key(k == EXT ? 0 : k);
    }
};

std::vector<int> chars(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;  // all ending in Enter or Escape
    std::string result;
};

const std::vector<KeyCase> KEY_CASES = {
    {"small letters become capitals, a typed space stays a space", {'a', 'b', ' ', '1', 13}, "AB 1"},
    {"capitals and digits as typed", chars("Z09AQ") + std::vector<int>{13}, "Z09AQ"},
    {"a fifteenth character is ignored", chars("abcdefghijklmnop") + std::vector<int>{13}, "ABCDEFGHIJKLMN"},
    {"a typed underscore is ignored", {'a', '_', 'b', 13}, "AB"},
    {"punctuation 58..64 is ignored", chars(":;<=>?@") + std::vector<int>{'x', 13}, "X"},
    {"punctuation 91..95 is ignored", chars("[\\]^_") + std::vector<int>{'x', 13}, "X"},
    {"codes above 122 and below 48 are ignored",
     {'{', '|', '}', '~', 127, 200, 255, '!', '/', '-', 9, 1, 'y', 13},
     "Y"},
    {"the grave accent is kept", {'`', 'a', 13}, "`A"},
    {"Delete erases the whole name", chars("abc") + std::vector<int>{EXT, 83, 'd', 13}, "D"},
    {"other extended keys are ignored, their scan code is no letter", {'a', EXT, 75, EXT, 72, EXT, 8, 'b', 13}, "AB"},
    {"an extended key with a second code of 0 is ignored", {'a', EXT, 0, 'b', 13}, "AB"},
    {"a key code 0 then 13 is no Enter", {'a', EXT, 13, 'b', 13}, "AB"},
    {"Backspace drops the last character", {'a', 'b', 'c', 8, 'd', 13}, "ABD"},
    {"Backspace on an empty name does nothing", {8, 8, 'q', 13}, "Q"},
    {"Backspace at 14 characters makes room again", chars("abcdefghijklmn") + std::vector<int>{8, 'z', 'y', 13},
     "ABCDEFGHIJKLMZ"},
    {"Escape keeps what was typed", {'o', 'k', 27}, "OK"},
    {"Enter on an empty name", {13}, ""},
    {"Escape on an empty name", {27}, ""},
    {"spaces only", {' ', ' ', 13}, "  "},
    {"keys after Enter are left unread", {'a', 13, 'b', 13}, "A"},
};

TEST_F(NameEntryTest, KeyRules) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        SetUp();
        push(c.keys);
        EXPECT_EQ(enter_name(150), c.result);
    }
}

// With every glyph a full block, each drawn character is a solid 5 x 8 cell.
TEST_F(NameEntryTest, NameGrowsLeftFromTheCursorAndShowsSpacesAsUnderscores) {
    std::memset(font, 0x1F, sizeof font);
    font['_' * 8 + 3] = 0;  // mark the underscore: its row 3 is empty
    fill_buffer(77, 0);
    push({'a', ' ', 'b', 13});
    EXPECT_EQ(enter_name(150), "A B");

    const uint8_t* page = vga_page(vga_draw_page());
    auto at = [&](int x, int y) { return page[y * SCREEN_WIDTH + x]; };
    // Three glyphs ending at x 219: 202..206, 208..212, 214..218.
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(at(202 + 6 * g, 150), 15);
        EXPECT_EQ(at(206 + 6 * g, 157), 15);
        EXPECT_EQ(at(207 + 6 * g, 150), 77);
    }
    EXPECT_EQ(at(201, 150), 77);
    // The middle glyph is the underscore, not a space.
    EXPECT_EQ(at(208, 153), 77);
    EXPECT_EQ(at(202, 153), 15);
    // Nothing is drawn above or below the line.
    EXPECT_EQ(at(202, 149), 77);
    EXPECT_EQ(at(202, 158), 77);
}

TEST_F(NameEntryTest, CursorBlockCyclesThroughColoursOneTo254ThenZero) {
    // One idle step per key read: n keys leave the block in colour n mod 255.
    struct Cycle {
        int backspaces;
        uint8_t colour;
    };
    const Cycle cycles[] = {{0, 1}, {1, 2}, {253, 254}, {254, 0}, {255, 1}};
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.backspaces);
        SetUp();
        fill_buffer(77, 0);
        for (int i = 0; i < c.backspaces; ++i) headless_push_key(8);
        headless_push_key(13);
        EXPECT_EQ(enter_name(40), "");
        const uint8_t* page = vga_page(vga_draw_page());
        for (int y = 40; y < 48; ++y)
            for (int x = 220; x < 226; ++x) ASSERT_EQ(page[y * SCREEN_WIDTH + x], c.colour);
        EXPECT_EQ(page[48 * SCREEN_WIDTH + 220], 77);
        EXPECT_EQ(page[40 * SCREEN_WIDTH + 226], 77);
        EXPECT_EQ(page[39 * SCREEN_WIDTH + 220], 77);
    }
}

TEST_F(NameEntryTest, IdleStepsWaitFiveMillisecondsAndHideThePointer) {
    mouse_show();
    ASSERT_TRUE(headless_pointer_shown());
    ASSERT_TRUE(headless_set_script("wait 600\nkey 13\n"));
    const uint64_t start = headless_now_ms();
    fill_buffer(77, 0);
    EXPECT_EQ(enter_name(150), "");
    const uint64_t elapsed = headless_now_ms() - start;
    EXPECT_GE(elapsed, 600u);
    EXPECT_LT(elapsed, 620u);
    EXPECT_FALSE(headless_pointer_shown());
    // Every idle step took 5 ms of waiting and 1 ms of polling: the block's
    // colour counts the steps.
    const uint8_t* page = vga_page(vga_draw_page());
    const int steps = page[150 * SCREEN_WIDTH + 220];
    EXPECT_NEAR(steps, 100, 2);
}

}  // namespace
