// The option tables every program reads its command line through: what a
// row takes, what the parser reports, and the --help lines it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/option_table.h"

namespace {

// Row numbers of the table below, used by the tests to say which row they expect. The parser
// reports a row by its index, so these names must stay in the order of ROWS; a row added to one
// needs a name at the same place in the other. The same table feeds all the functions under test:
// options_parse turns words into hits and a first fault, option_for_key and option_check serve
// settings keys, and option_takes and options_help write the texts. A change to a row therefore
// shows up in several tests at once.
enum { T_LOUD, T_LEVEL, T_VECTOR, T_MODE, T_OUT, T_WINDOW, T_SIZE, T_HELP };

// A small program: a switch, a decimal and a hex number, a choice, a text,
// a switch standing for a key, a key without a flag, --help with an alias.
constexpr OptionRow ROWS[] = {
    {.flag = "--loud", .help = "be loud"},
    {.flag = "--level", .kind = OPTION_NUMBER, .value_name = "N", .min = 1, .max = 150, .help = "the level"},
    {.flag = "--vector",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0x80,
     .max = 0xBF,
     .hex = true,
     .fallback = "0x80",
     .help = "the vector"},
    {.flag = "--mode", .kind = OPTION_CHOICE, .value_name = "M", .words = "fast|slow|off", .help = "how"},
    {.flag = "--out", .alias = "-o", .kind = OPTION_TEXT, .value_name = "FILE", .takes = "a file", .help = "where to"},
    {.flag = "--window", .key = "fullscreen", .words = "no", .help = "in a window"},
    {.key = "window-size", .kind = OPTION_SIZE, .min = 320, .max = 16384, .min_height = 240},
    {.flag = "--help", .alias = "-h"},
};

// Puts a program name in front and starts parsing at index 1, as with a real argv. The positions
// reported therefore count the first word of a test as 1. The vector is taken by value, so the
// insertion leaves the caller's case alone.
OptionParse parse(std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    return options_parse(ROWS, static_cast<int>(args.size()), args.data(), 1);
}

// The part of an OptionHit the tests compare. A row of -1 marks a plain word, and number is 0
// where the value is not a number or a choice.
struct Hit {
    int row;
    std::string text;
    uint64_t number;
};

std::vector<Hit> hits_of(const OptionParse& p) {
    std::vector<Hit> out;
    for (const OptionHit& h : p.hits) out.push_back({h.row, h.value.text, h.value.number});
    return out;
}

TEST(OptionTable, ReadsValuesSwitchesAndPlainWordsInOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        std::vector<Hit> hits;
    };
    // A flag that needs a value takes the next word whatever it looks like, so "--loud" after "-o"
    // is a file name and no switch. The text keeps its spelling while the number is worked out:
    // "0xbf" gives 191, and "off" gives 2 as its place in "fast|slow|off". "--window" has no value
    // of its own and hands on the "no" from its row.
    const Case cases[] = {
        {"value as the next word", {"--level", "7"}, {{T_LEVEL, "7", 7}}},
        {"value after =", {"--level=150"}, {{T_LEVEL, "150", 150}}},
        {"the next word even when it starts with a dash", {"-o", "--loud"}, {{T_OUT, "--loud", 0}}},
        {"an empty value after =", {"--out="}, {{T_OUT, "", 0}}},
        {"only the first = splits", {"--out=a=b"}, {{T_OUT, "a=b", 0}}},
        {"hex and decimal where hex is allowed",
         {"--vector", "0xbf", "--vector=128"},
         {{T_VECTOR, "0xbf", 0xBF}, {T_VECTOR, "128", 128}}},
        {"a choice by the index of its word", {"--mode", "off"}, {{T_MODE, "off", 2}}},
        {"a switch for a key carries its value", {"--window"}, {{T_WINDOW, "no", 0}}},
        {"an alias", {"-h"}, {{T_HELP, "", 0}}},
        {"plain words, a lone dash and an empty word",
         {"a", "-", "", "--loud"},
         {{-1, "a", 0}, {-1, "-", 0}, {-1, "", 0}, {T_LOUD, "", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionParse p = parse(c.args);
        EXPECT_EQ(p.fault, OPTION_OK) << p.fault_word;
        const std::vector<Hit> got = hits_of(p);
        // Must stop the test on a mismatch, since the loop indexes both lists by the size of one.
        ASSERT_EQ(got.size(), c.hits.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].row, c.hits[i].row) << i;
            EXPECT_EQ(got[i].text, c.hits[i].text) << i;
            EXPECT_EQ(got[i].number, c.hits[i].number) << i;
        }
    }
}

TEST(OptionTable, ReportsTheFirstFaultWithWhatAMessageNeeds) {
    // Here at is the position in argv and word the whole argument as typed. The flag is the part
    // before "=", and value is what follows "=" or, failing that, the next word. At the end of the
    // line value is empty.
    struct Case {
        const char* name;
        std::vector<const char*> args;
        OptionFault fault;
        int at;
        int row;
        const char* word;
        const char* flag;
        const char* value;
    };
    // 18446744073709551623 is 2 to the 64th plus 7; a number that wrapped would become 7 and pass
    // the 1..150 check. 0xC0 is one past the top of its range, as 151 is for "--level". "-o=f" is
    // not split, so the whole word is reported as the unknown flag.
    const Case cases[] = {
        {"unknown, with the word after it", {"--bogus", "x"}, OPTION_UNKNOWN, 1, -1, "--bogus", "--bogus", "x"},
        {"unknown with an inline value", {"--bogus=1"}, OPTION_UNKNOWN, 1, -1, "--bogus=1", "--bogus", ""},
        {"unknown single dash", {"-x"}, OPTION_UNKNOWN, 1, -1, "-x", "-x", ""},
        {"a short flag takes no =", {"-o=f"}, OPTION_UNKNOWN, 1, -1, "-o=f", "-o=f", ""},
        {"no value at the end", {"--loud", "--level"}, OPTION_NO_VALUE, 2, T_LEVEL, "--level", "--level", ""},
        {"number out of range", {"--level", "151"}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level", "--level", "151"},
        {"zero below the range", {"--level=0"}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level=0", "--level", "0"},
        {"a sign", {"--level", "+5"}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level", "--level", "+5"},
        {"a space", {"--level", " 5"}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level", "--level", " 5"},
        {"an empty number", {"--level="}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level=", "--level", ""},
        {"overflow past 64 bits",
         {"--level", "18446744073709551623"},
         OPTION_BAD_VALUE,
         1,
         T_LEVEL,
         "--level",
         "--level",
         "18446744073709551623"},
        {"hex where no hex is allowed",
         {"--level", "0x10"},
         OPTION_BAD_VALUE,
         1,
         T_LEVEL,
         "--level",
         "--level",
         "0x10"},
        {"a bad hex digit", {"--vector", "0x8G"}, OPTION_BAD_VALUE, 1, T_VECTOR, "--vector", "--vector", "0x8G"},
        {"hex out of range", {"--vector", "0xC0"}, OPTION_BAD_VALUE, 1, T_VECTOR, "--vector", "--vector", "0xC0"},
        {"a word not in the choice", {"--mode", "Fast"}, OPTION_BAD_VALUE, 1, T_MODE, "--mode", "--mode", "Fast"},
        {"a value to a switch", {"--loud=yes"}, OPTION_VALUE_TO_SWITCH, 1, T_LOUD, "--loud=yes", "--loud", "yes"},
        {"only the first of two", {"--level", "0", "--bogus"}, OPTION_BAD_VALUE, 1, T_LEVEL, "--level", "--level", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionParse p = parse(c.args);
        EXPECT_EQ(p.fault, c.fault);
        EXPECT_EQ(p.fault_at, c.at);
        EXPECT_EQ(p.fault_row, c.row);
        EXPECT_EQ(p.fault_word, c.word);
        EXPECT_EQ(p.fault_name, c.flag);
        EXPECT_EQ(p.fault_value, c.value);
    }
}

TEST(OptionTable, GoesOnPastAFaultSoThatALaterHelpIsSeen) {
    // The words sit at argv 1 to 4. "--bogus" is the fault, yet "--help" at 2 still becomes a hit
    // of its own besides being kept as the fault's value.
    const OptionParse p = parse({"--bogus", "--help", "--level", "3"});
    EXPECT_EQ(p.fault, OPTION_UNKNOWN);
    EXPECT_EQ(p.fault_value, "--help") << "the next word is kept for the message";
    const std::vector<Hit> got = hits_of(p);
    ASSERT_EQ(got.size(), 2u) << "an unknown flag does not swallow the word after it";
    EXPECT_EQ(got[0].row, T_HELP);
    EXPECT_EQ(got[1].row, T_LEVEL);
    EXPECT_EQ(p.hits[0].at, 2);
}

TEST(OptionTable, SettingsKeysAreCheckedByTheirRows) {
    // The lookup goes by key, not by flag: "fullscreen" finds the row whose flag is "--window".
    const OptionRow* size = option_for_key(ROWS, "window-size");
    const OptionRow* full = option_for_key(ROWS, "fullscreen");
    // Both pointers are dereferenced in the loop below, so a failed lookup has to end the test
    // here.
    ASSERT_NE(size, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(option_for_key(ROWS, "loud"), nullptr) << "a flag without a key is no key";
    struct Case {
        const OptionRow* row;
        const char* value;
        bool good;
        uint64_t number, number2;
    };
    // A size needs a width of at least 320 and a height of at least 240, with 16384 as the limit
    // for a side; 319x240 and 320x239 each miss by one. The width lands in number and the height
    // in number2. The fullscreen key takes four words for 1 and four for 0, matched by case, so
    // "YES" is refused.
    const Case cases[] = {
        {size, "320x240", true, 320, 240}, {size, "16384x16384", true, 16384, 16384},
        {size, "319x240", false, 0, 0},    {size, "320x239", false, 0, 0},
        {size, "10x10", false, 0, 0},      {size, "16385x300", false, 0, 0},
        {size, "640 x 480", false, 0, 0},  {size, "640x", false, 0, 0},
        {size, "x480", false, 0, 0},       {size, "640*480", false, 0, 0},
        {full, "yes", true, 1, 0},         {full, "on", true, 1, 0},
        {full, "1", true, 1, 0},           {full, "true", true, 1, 0},
        {full, "off", true, 0, 0},         {full, "false", true, 0, 0},
        {full, "0", true, 0, 0},           {full, "no", true, 0, 0},
        {full, "YES", false, 0, 0},        {full, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row->key) + " = " + c.value);
        OptionValue v;
        // No good case yields 99, so the value shows whether option_check wrote to the result.
        v.number = 99;
        EXPECT_EQ(option_check(*c.row, c.value, &v), c.good);
        if (c.good) {
            EXPECT_EQ(v.number, c.number);
            EXPECT_EQ(v.number2, c.number2);
        } else {
            EXPECT_EQ(v.number, 99u) << "a bad value leaves the result alone";
        }
    }
    OptionValue v;
    // Without a key there is no setting the word could stand for, so even "yes" is refused.
    EXPECT_FALSE(option_check(ROWS[T_LOUD], "yes", &v)) << "a switch without a key takes no value";
}

TEST(OptionTable, SaysWhatAGoodValueIs) {
    // The text comes from the row's kind and range, and a hex row shows its limits in hex. A takes
    // text in the row is used as it is, as for "--out".
    EXPECT_EQ(option_takes(ROWS[T_LEVEL]), "a whole number 1..150");
    EXPECT_EQ(option_takes(ROWS[T_VECTOR]), "0x80..0xBF");
    EXPECT_EQ(option_takes(ROWS[T_MODE]), "fast, slow or off");
    EXPECT_EQ(option_takes(ROWS[T_OUT]), "a file");
    // The row's own word is "no", the value the switch carries; as a setting the key accepts both
    // answers.
    EXPECT_EQ(option_takes(ROWS[T_WINDOW]), "yes or no");
    EXPECT_EQ(option_takes(ROWS[T_SIZE]), "WIDTHxHEIGHT, at least 320x240 (at most 16384 a side)");
}

TEST(OptionTable, HelpListsEveryFlaggedRowWithItsRangeAndDefault) {
    // Two rows do not appear: window-size has no flag, and "--help" has no help text. The brackets
    // hold the range or the choices, then the fallback as the default; "--out" shows neither,
    // although its row has a takes text.
    EXPECT_EQ(options_help(ROWS),
              "  --loud                 be loud\n"
              "  --level N              the level (1..150)\n"
              "  --vector N             the vector (0x80..0xBF, default 0x80)\n"
              "  --mode M               how (fast, slow or off)\n"
              "  --out, -o FILE         where to\n"
              "  --window               in a window\n");
    constexpr OptionRow LONG[] = {
        {.flag = "--a-very-long-flag-name", .kind = OPTION_TEXT, .value_name = "X", .help = "still two spaces apart"}};
    // Help texts start after 25 characters. This flag with its value name already takes 27, so two
    // spaces follow instead of padding.
    EXPECT_EQ(options_help(LONG), "  --a-very-long-flag-name X  still two spaces apart\n");
    constexpr OptionRow WORDY[] = {{.flag = "--wordy",
                                    .help = "a help line far longer than one line of a terminal, so that it "
                                            "goes on in the column of the help texts"}};
    // The first line is 79 characters long; with " that" it would be 84, so the word moves to the
    // next line, indented by 25 spaces.
    EXPECT_EQ(options_help(WORDY),
              "  --wordy                a help line far longer than one line of a terminal, so\n"
              "                         that it goes on in the column of the help texts\n");
}

}  // namespace
