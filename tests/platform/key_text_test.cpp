// Typed text to key codes, as the window's text events and the page's key
// values arrive: ASCII, the German letters, and bytes that are no text.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/key_text.h"

namespace {

std::vector<int> pushed;
void collect(int code) { pushed.push_back(code); }

TEST(KeyText, CodesOfTypedText) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"aZ 9~", {'a', 'Z', ' ', '9', '~'}},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1}},
        {"\xE2\x82\xAC"
         "a",
         {'a'}},                   // a euro sign has no code
        {"\xF0\x9F\x98\x80", {}},  // nor has an emoji
        {"\t\x7F", {}},            // control characters are keys, not text
        {"\x80"
         "b",
         {'b'}},  // a stray continuation byte
        {"\xC3"
         "c",
         {'c'}},  // a sequence cut short keeps the next letter
        {"\xC3", {}},
    };
    for (const Case& c : cases) {
        pushed.clear();
        push_utf8_text(c.text, collect);
        EXPECT_EQ(pushed, c.codes) << c.text;
    }
}

TEST(KeyText, OneCharacterOrAKeyName) {
    struct Case {
        const char* key;
        bool single;
    };
    for (const Case c : {Case{"a", true}, Case{"\xC3\xA4", true}, Case{"Enter", false}, Case{"", false},
                         Case{"\xC3", false}, Case{"ab", false}, Case{"\xE2\x82\xAC", true}})
        EXPECT_EQ(utf8_single_char(c.key), c.single) << c.key;
}

}  // namespace
