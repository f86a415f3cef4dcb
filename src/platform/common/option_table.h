// Command lines read through one table per program: the parser, the lines
// of --help and (for the window) the settings file's keys all come from the
// rows, so a flag cannot be accepted but unlisted, or listed but refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum OptionKind {
    OPTION_SWITCH,  // takes no value; with a key, it stands for key = preset (a yes/no key)
    OPTION_TEXT,    // any text; the program checks what it names
    OPTION_NUMBER,  // decimal digits within min..max (also 0x and hex digits when hex)
    OPTION_CHOICE,  // one of the words of `words`, separated by '|'
    OPTION_YES_NO,  // yes, no, on, off, true, false, 1 or 0
    OPTION_SIZE,    // WIDTHxHEIGHT, width min..max, height min_height..max
};

struct OptionRow {
    const char* flag = nullptr;   // "--scale"; nullptr for a settings key without a flag
    const char* alias = nullptr;  // a second spelling ("-h"), or nullptr
    const char* key = nullptr;    // its key in the settings file, or nullptr
    OptionKind kind = OPTION_SWITCH;
    const char* value_name = nullptr;  // what --help calls the value: "N", "DIR"
    uint64_t min = 0, max = 0;         // OPTION_NUMBER, OPTION_SIZE
    uint64_t min_height = 0;           // OPTION_SIZE
    bool hex = false;                  // OPTION_NUMBER: "0x80" is taken too
    const char* words = nullptr;       // OPTION_CHOICE: "on|off"; a switch with a key: its value
    const char* takes = nullptr;       // what a good value is, for messages; nullptr: said by kind
    const char* fallback = nullptr;    // the default, as --help shows it
    const char* help = nullptr;        // the line of --help; nullptr: not listed
};

// One value, checked against its row.
struct OptionValue {
    std::string text;      // as given (a switch: its preset, or "")
    uint64_t number = 0;   // OPTION_NUMBER; OPTION_SIZE: the width; OPTION_CHOICE: the word's index;
                           // OPTION_YES_NO: 1 or 0
    uint64_t number2 = 0;  // OPTION_SIZE: the height
};

// What stopped the parse, at the first fault.
enum OptionFault {
    OPTION_OK,
    OPTION_UNKNOWN,          // an argument starting with '-' that no row has
    OPTION_NO_VALUE,         // the last argument, and its row takes a value
    OPTION_BAD_VALUE,        // a value its row does not take
    OPTION_VALUE_TO_SWITCH,  // "--switch=value"
};

struct OptionHit {
    int row = -1;  // index into the table; -1 for a plain word (no leading '-', or "-" alone)
    int at = 0;    // its index in argv
    OptionValue value;
};

struct OptionParse {
    std::vector<OptionHit> hits;  // every good argument, in command-line order
    OptionFault fault = OPTION_OK;
    int fault_at = -1;        // argv index of the first fault
    int fault_row = -1;       // its row, when it has one
    std::string fault_word;   // that argument as given
    std::string fault_name;   // the flag without "=value"
    std::string fault_value;  // OPTION_BAD_VALUE: the value; OPTION_UNKNOWN: the next argument, if any
};

// Reads argv[first..argc): "--flag value" or "--flag=value" for rows that
// take a value (the next argument whatever it starts with), the flag or
// its alias alone for switches. Parsing goes on past the first fault, so
// that a program may still see a later --help; only the first is kept.
OptionParse options_parse(std::span<const OptionRow> rows, int argc, const char* const* argv, int first);

// Whether value is good for row (a switch with a key: its yes/no key), and
// what it means.
bool option_check(const OptionRow& row, const std::string& value, OptionValue* out);

// What a good value is, in words: "a whole number 1..16", "on or off".
std::string option_takes(const OptionRow& row);

// The first row with this settings key, or nullptr.
const OptionRow* option_for_key(std::span<const OptionRow> rows, const std::string& key);

// The --help listing: one line per row that has a flag and a help line,
// "  --flag VALUE" in a column of its own, then the help, then the range
// of a number and the default.
std::string options_help(std::span<const OptionRow> rows);
