// The editor's pass-code screen: symbols filled from position 0, the clear
// and OK buttons, the refusal of a code another level uses, and the
// pictures it swaps in buffer 3.
#include "editor/pass_code_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "puzzle/game_state.h"

namespace editor_test {
namespace {

// Index of the edited record. The refusal cases plant their rival codes at 0, 40, 41, 42 and 149,
// so a rival replaces this record in just the one case that names LEVEL itself.
constexpr int LEVEL = 8;
constexpr uint8_t CODE_BG = 11;
constexpr uint8_t REFUSAL = 38;

using Code = std::array<uint8_t, CODE_LENGTH>;

// Symbols 1 to 5 become colours 21 to 25, which differ from CODE_BG and REFUSAL, so a single pixel
// tells which symbol, if any, stands at a place.
uint8_t symbol_colour(int s) { return static_cast<uint8_t>(20 + s); }

// Clicks inside a 64-pixel-wide column of the strip at the top: symbol 3 is clicked at x 158,
// within 128 to 191. s counts from 1, because 0 in a code means an empty place.
std::string symbol(int s) { return click(64 * (s - 1) + 30, 30); }
const std::string OK = click(200, 180);
const std::string CLEAR = click(100, 180);
// This point lies on symbol 1 of the strip, so it is a neutral click only while the refusal waits
// to be dismissed. At other times it would enter a symbol.
const std::string ANY = click(1, 1);

Code code_of(int level) {
    Code c;
    std::memcpy(c.data(), game.level_set[level].code, CODE_LENGTH);
    return c;
}

void set_code(int level, const Code& c) { std::memcpy(game.level_set[level].code, c.data(), CODE_LENGTH); }

class PassCodeEditorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        game.level = LEVEL;
        // One byte per pixel, 320 by 200, addressed as y * 320 + x. The strip is painted over the
        // background below, and the rest stays CODE_BG so that empty places can be recognised.
        Bytes code_picture(64000, CODE_BG);
        for (int s = 1; s <= 5; ++s)
            for (int y = 0; y < 64; ++y)
                for (int x = 64 * (s - 1); x < 64 * s; ++x) code_picture[y * 320 + x] = symbol_colour(s);
        write_file("ZARORI3.PIC", code_picture);
        // One more than EDITOR_BG, so that finding this colour proves this very file was loaded
        // rather than a picture with the usual editor background.
        write_file("ZARORI4.PIC", Bytes(64000, EDITOR_BG + 1));
    }
};

TEST_F(PassCodeEditorTest, SymbolsFillFromTheFirstPosition) {
    struct Case {
        const char* name;
        Code before;
        std::string clicks;  // OK is added
        Code after;
    };
    // The edge rows fix the button limits. The strip still takes y 64 but not 65, and clear takes
    // x 52 to 155 and y 169 to 189. In the last row {0, 3, 0, 0, 0} holds one symbol, so the next
    // goes to index 1 and replaces the 3.
    const std::vector<Case> cases = {
        {"three symbols", {}, symbol(2) + symbol(4) + symbol(1), {2, 4, 1, 0, 0}},
        {"a sixth symbol changes nothing",
         {},
         symbol(5) + symbol(4) + symbol(3) + symbol(2) + symbol(1) + symbol(1),
         {5, 4, 3, 2, 1}},
        {"clear, then a new code", {3, 3, 3, 0, 0}, symbol(1) + CLEAR + symbol(5), {5, 0, 0, 0, 0}},
        {"a stored code is kept and added to", {3, 3, 0, 0, 0}, symbol(2), {3, 3, 2, 0, 0}},
        {"the symbol strip's edges",
         {},
         click(63, 64) + click(64, 0) + click(319, 64) + click(128, 30),
         {1, 2, 5, 3, 0}},
        {"the clear button's edges",
         {1, 1, 0, 0, 0},
         click(52, 169) + symbol(4) + click(155, 189) + symbol(2),
         {2, 0, 0, 0, 0}},
        {"clicks on no button",
         {4, 0, 0, 0, 0},
         click(100, 65) + click(100, 168) + click(156, 180) + click(160, 180) + click(264, 180) + click(200, 190) +
             click(51, 180),
         {4, 0, 0, 0, 0}},
        // The count of symbols, not the first empty place, says where the
        // next one goes: a code read with a gap is written over.
        {"a code with a gap", {0, 3, 0, 0, 0}, symbol(5), {0, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Every row starts from a new fixture, since the code, the script and the trace of the row
        // before would otherwise carry over. The code must be set after this call and before the
        // screen opens.
        SetUp();
        set_code(LEVEL, c.before);
        script(c.clicks + OK);
        edit_pass_code();
        // Shows that the final OK ended the screen: had an earlier click closed it, more of the
        // script would be left unread.
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        EXPECT_EQ(code_of(LEVEL), c.after) << c.name;
    }
}

TEST_F(PassCodeEditorTest, ScreenShowsTheSymbolsInTheirPlaces) {
    // Place i is drawn at x 64 * i, from y 76 to 139. With three symbols stored, the pixels below
    // test opposite corners of the places, the empty fourth place at x 192, and the rows just
    // above and below.
    set_code(LEVEL, {2, 4, 1, 0, 0});
    script("shot code\n" + OK);
    edit_pass_code();
    const Bytes shot_code = shot("code");
    ASSERT_FALSE(shot_code.empty());
    auto at = [&](int x, int y) { return shot_code[y * 320 + x]; };
    EXPECT_EQ(at(0, 76), symbol_colour(2));
    EXPECT_EQ(at(63, 139), symbol_colour(2));
    EXPECT_EQ(at(64, 76), symbol_colour(4));
    EXPECT_EQ(at(128, 76), symbol_colour(1));
    EXPECT_EQ(at(191, 139), symbol_colour(1));
    EXPECT_EQ(at(192, 76), CODE_BG);
    EXPECT_EQ(at(0, 75), CODE_BG);
    EXPECT_EQ(at(0, 140), CODE_BG);
    EXPECT_EQ(at(300, 10), symbol_colour(5)) << "the picture's own symbols";
}

TEST_F(PassCodeEditorTest, ClosingPutsTheEditorPictureBack) {
    script(OK);
    edit_pass_code();
    // The whole list is compared, so an extra open or a changed order fails too: the code picture
    // comes first, the editor picture on closing.
    EXPECT_EQ(file_events(), (std::vector<std::string>{"open ZARORI3.PIC", "open ZARORI4.PIC"}));
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 64000 of them.
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(buffer(3)[i], EDITOR_BG + 1) << i;
}

TEST_F(PassCodeEditorTest, CodeUsedByAnotherLevelIsRefused) {
    struct Case {
        const char* name;
        int other;
        Code other_code;
        uint8_t other_limit;
        Code own_before;
        std::string clicks;  // before the first OK
        bool refused;
    };
    // All five bytes count in the comparison, so {1, 2, 1, 0, 0} and {1, 0, 0, 0, 0} both pass
    // beside {1, 2, 0, 0, 0}. A move limit of 0 does not exempt a record, but a zero first symbol
    // does, and so does being the level under edit.
    const std::vector<Case> cases = {
        {"a complete level's code", 40, {1, 2, 0, 0, 0}, 9, {}, symbol(1) + symbol(2), true},
        {"the first record", 0, {5, 5, 5, 5, 5}, 9, {}, repeat(symbol(5), 5), true},
        {"the last record", 149, {3, 0, 0, 0, 0}, 9, {}, symbol(3), true},
        {"an incomplete level's code", 41, {3, 0, 0, 0, 0}, 0, {}, symbol(3), true},
        {"zeros count: a longer code is another", 40, {1, 2, 0, 0, 0}, 9, {}, symbol(1) + symbol(2) + symbol(1), false},
        {"zeros count: a shorter code is another", 40, {1, 2, 0, 0, 0}, 9, {}, symbol(1), false},
        {"a record without a first symbol is never compared", 42, {0, 4, 0, 0, 0}, 9, {0, 4, 0, 0, 0}, "", false},
        {"the empty code", 42, {0, 0, 0, 0, 0}, 9, {}, "", false},
        {"the level's own code", LEVEL, {2, 2, 0, 0, 0}, 9, {2, 2, 0, 0, 0}, "", false},
    };
    for (const Case& c : cases) {
        SetUp();
        set_code(c.other, c.other_code);
        game.level_set[c.other].move_limit = c.other_limit;
        // In the row for the level's own code, other_code has already filled this record.
        if (c.other != LEVEL) set_code(LEVEL, c.own_before);
        // After a refusal: its click, then clear, one new symbol and OK.
        const std::string after = c.refused ? "shot refused\n" + ANY + "shot again\n" + CLEAR + symbol(4) + OK : "";
        script(c.clicks + OK + after);
        edit_pass_code();
        EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING) << c.name;
        if (!c.refused) {
            // The editor picture is loaded when the screen closes, so one load without any further
            // clicks means that the first OK was accepted.
            EXPECT_EQ(trace_count("ZARORI4.PIC"), 1) << c.name << ": closed at the first OK";
            continue;
        }
        // The 4 was entered after the refusal and the clear, so this proves that the screen stayed
        // open and a second OK was taken.
        EXPECT_EQ(code_of(LEVEL), (Code{4, 0, 0, 0, 0})) << c.name;
        const Bytes refused = shot("refused");
        ASSERT_FALSE(refused.empty()) << c.name;
        // Row 66 lies between the symbol strip and the code at y 76, so the text covers neither.
        // Its 26 characters of 6 pixels take 156, which leaves a left margin of 82.
        const ReadText text = read_marked_text(refused.data(), 66, REFUSAL);
        EXPECT_EQ(text.text, "PASSWORT SCHON VORHANDEN !") << c.name;
        EXPECT_EQ(text.first_x, (320 - 26 * 6) / 2) << c.name << ": centred";
        const Bytes again = shot("again");
        ASSERT_FALSE(again.empty()) << c.name;
        EXPECT_EQ(read_marked_text(again.data(), 66, REFUSAL).text, "") << c.name << ": gone after the click";
        EXPECT_EQ(again[76 * 320], refused[76 * 320]) << c.name << ": the code unchanged until cleared";
    }
}

TEST_F(PassCodeEditorTest, RefusalIsDrawnOnThePageInView) {
    set_code(40, {1, 0, 0, 0, 0});
    set_code(LEVEL, {1, 0, 0, 0, 0});
    // Both levels hold the same code, so the first OK is refused without a symbol being entered.
    // After the clear the code is empty, which clashes with nothing, and the second OK closes the
    // screen.
    script(OK + "shot refused\n" + ANY + CLEAR + OK);
    edit_pass_code();
    // The frame that showed the code and the page the text went onto are one.
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    const Bytes refused = shot("refused");
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[76 * 320], symbol_colour(1)) << "the code stays under the text";
    EXPECT_EQ(read_marked_text(refused.data(), 66, REFUSAL).text, "PASSWORT SCHON VORHANDEN !");
}

TEST_F(PassCodeEditorTest, ReachedFromTheEditorAndTheScreenRedrawnAfter) {
    // A first symbol and a move limit make the level before LEVEL complete. Its code {1, 0, 0, 0,
    // 0} differs from the {3, 3, 0, 0, 0} entered below, so OK is not refused.
    level(LEVEL - 1).code[0] = 1;  // the editor opens at LEVEL
    level(LEVEL - 1).move_limit = 5;
    script(WARNING_OK + click(300, 140) + symbol(3) + symbol(3) + OK + "shot editor\n" + LEAVE);
    run_editor();
    EXPECT_EQ(headless_script_remaining(), LAST_CLICK_PENDING);
    EXPECT_EQ(code_of(LEVEL), (Code{3, 3, 0, 0, 0}));
    const Bytes editor = shot("editor");
    ASSERT_FALSE(editor.empty());
    EXPECT_EQ(editor[0], EDITOR_BG + 1) << "the editor screen again";
    EXPECT_EQ(trace_count("open ZARORI4.PIC"), 2) << "loaded on opening and again on closing the code screen";
}

}  // namespace
}  // namespace editor_test
