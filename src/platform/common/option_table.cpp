/*
 * Reads a command line, checks option values and words the help, all from one table of option
 * rows. options_parse finds the row for each word and passes its value through option_check, which
 * turns text into numbers according to the row's kind and limits. option_for_key finds a row by
 * key instead of flag, so values from both routes can meet the same check. options_help and
 * option_takes word the limits from those rows too, so a changed range shows in both. Nothing is
 * kept between calls.
 */
#include "platform/common/option_table.h"

#include <cstring>

namespace {

// Column where the help text starts in --help, and the width it wraps at.
constexpr size_t HELP_COLUMN = 25;
constexpr size_t HELP_WIDTH = 79;

// Breaks a line longer than HELP_WIDTH at spaces, going on in the help column.
std::string wrapped(std::string line) {
    std::string out;
    while (line.size() > HELP_WIDTH) {
        // The space may sit at index 79 itself, since the text before it is then exactly 79
        // characters long.
        const size_t cut = line.rfind(' ', HELP_WIDTH);
        // A space inside the indent is no place to cut. With a long word starting at column 25,
        // the cut would fall at 24 and the indent would be put back, leaving the same line for
        // ever. Such a word stays whole on an overlong line.
        if (cut == std::string::npos || cut <= HELP_COLUMN) break;
        out += line.substr(0, cut) + "\n";
        line = std::string(HELP_COLUMN, ' ') + line.substr(cut + 1);
    }
    return out + line + "\n";
}

// Takes digits only: no sign, no spaces, and at least one digit from index from onwards. *out is
// written only on success.
bool parse_digits(const std::string& v, size_t from, int base, uint64_t* out) {
    if (from >= v.size()) return false;
    uint64_t n = 0;
    for (size_t i = from; i < v.size(); ++i) {
        const char c = v[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        // Tests for overflow before multiplying, when n is still exact. In base 10,
        // 1844674407370955161 may be followed by a 5, which gives UINT64_MAX, but not by a 6.
        if (n > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
        n = n * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    *out = n;
    return true;
}

bool parse_number(const OptionRow& row, const std::string& v, uint64_t* out) {
    // Even a hex row reads decimal unless the prefix is there: "220" is 220 and "0x220" is 544. A
    // bare "0x" is tried as decimal and fails at the x.
    const bool hex = row.hex && v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
    // The limits are inclusive and looked at only after the digits parsed. An out-of-range number
    // has already been stored in *out when this returns false.
    return parse_digits(v, hex ? 2 : 0, hex ? 16 : 10, out) && *out >= row.min && *out <= row.max;
}

// The index of v among the '|'-separated words, or -1.
int word_index(const char* words, const std::string& v) {
    int index = 0;
    for (const char* p = words; p != nullptr && *p != '\0'; ++index) {
        const char* bar = std::strchr(p, '|');
        const size_t n = bar != nullptr ? static_cast<size_t>(bar - p) : std::strlen(p);
        // Comparing lengths first keeps a mere prefix from matching: "o" is not "on". Case
        // matters.
        if (v.size() == n && v.compare(0, n, p, n) == 0) return index;
        p = bar != nullptr ? bar + 1 : nullptr;
    }
    return -1;
}

bool parse_yes_no(const std::string& v, uint64_t* out) {
    // The order carries the meaning: indexes 0 to 3 are yes, 4 to 7 are no. "on" is 2 and gives 1,
    // "off" is 6 and gives 0. A new word must go into the right half, and the 4 below must move
    // with it.
    const int i = word_index("yes|true|on|1|no|false|off|0", v);
    if (i < 0) return false;
    *out = i < 4 ? 1 : 0;
    return true;
}

std::string hex_text(uint64_t n) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string s;
    // The body runs at least once so that zero gives "0x0". Digits come out lowest first and go in
    // at the front: 544 yields 0, 2, 2 and reads "0x220".
    do {
        s.insert(s.begin(), DIGITS[n % 16]);
        n /= 16;
    } while (n != 0);
    return "0x" + s;
}

std::string number_text(const OptionRow& row, uint64_t n) { return row.hex ? hex_text(n) : std::to_string(n); }

// Turns "a|b|c" into "a, b or c" for help and messages.
std::string choice_words(const char* words) {
    std::vector<std::string> list;
    for (const char* p = words; p != nullptr && *p != '\0';) {
        const char* bar = std::strchr(p, '|');
        list.emplace_back(p, bar != nullptr ? static_cast<size_t>(bar - p) : std::strlen(p));
        p = bar != nullptr ? bar + 1 : nullptr;
    }
    std::string s;
    for (size_t i = 0; i < list.size(); ++i) s += (i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + list[i];
    return s;
}

// Applies to the command line only: option_check still accepts yes or no for a switch that has a
// key.
bool takes_value(const OptionRow& row) { return row.kind != OPTION_SWITCH; }

bool names(const OptionRow& row, const std::string& name) {
    return (row.flag != nullptr && name == row.flag) || (row.alias != nullptr && name == row.alias);
}

}  // namespace

// Works on a local value and copies it at the end, so *out is unchanged when the check fails. The
// text is kept as given beside the parsed number.
bool option_check(const OptionRow& row, const std::string& value, OptionValue* out) {
    OptionValue v;
    v.text = value;
    switch (row.kind) {
    case OPTION_SWITCH:
        // A switch without a key cannot be given a value; one with a key takes the same words as a
        // yes-or-no row.
        if (row.key == nullptr) return false;
        [[fallthrough]];
    case OPTION_YES_NO:
        if (!parse_yes_no(value, &v.number)) return false;
        break;
    case OPTION_TEXT: break;
    case OPTION_NUMBER:
        if (!parse_number(row, value, &v.number)) return false;
        break;
    case OPTION_CHOICE: {
        const int i = word_index(row.words, value);
        if (i < 0) return false;
        // The number is the word's position in row.words, so reordering the words changes what the
        // stored numbers mean.
        v.number = static_cast<uint64_t>(i);
        break;
    }
    case OPTION_SIZE: {
        // Splits at the first x: "640x400" gives 640 and 400. "640x" fails on its empty second
        // half and "1x2x3" on the x left in it.
        const size_t x = value.find('x');
        if (x == std::string::npos || !parse_digits(value.substr(0, x), 0, 10, &v.number) ||
            !parse_digits(value.substr(x + 1), 0, 10, &v.number2))
            return false;
        // Width and height have their own minimum but share row.max.
        if (v.number < row.min || v.number > row.max || v.number2 < row.min_height || v.number2 > row.max) return false;
        break;
    }
    }
    *out = v;
    return true;
}

std::string option_takes(const OptionRow& row) {
    // A row's own wording replaces the text built from its kind and limits.
    if (row.takes != nullptr) return row.takes;
    switch (row.kind) {
    case OPTION_SWITCH:
    case OPTION_YES_NO: return "yes or no";
    case OPTION_TEXT: return "a value";
    case OPTION_NUMBER:
        return row.hex ? number_text(row, row.min) + ".." + number_text(row, row.max)
                       : "a whole number " + std::to_string(row.min) + ".." + std::to_string(row.max);
    case OPTION_CHOICE: return choice_words(row.words);
    case OPTION_SIZE:
        return "WIDTHxHEIGHT, at least " + std::to_string(row.min) + "x" + std::to_string(row.min_height) +
               " (at most " + std::to_string(row.max) + " a side)";
    }
    return {};
}

// Returns a pointer into the caller's rows, valid only as long as that table lives. Rows without a
// key are skipped, and the first match wins.
const OptionRow* option_for_key(std::span<const OptionRow> rows, const std::string& key) {
    for (const OptionRow& row : rows)
        if (row.key != nullptr && key == row.key) return &row;
    return nullptr;
}

// Hits are added in command-line order, plain words among them. Parsing goes on after a fault, so
// later good options are still collected and the caller has to look at p.fault.
OptionParse options_parse(std::span<const OptionRow> rows, int argc, const char* const* argv, int first) {
    OptionParse p;
    auto fault = [&p](OptionFault f, int at, int row, const std::string& word, const std::string& name,
                      const std::string& value) {
        // Keeps the first fault; later ones are dropped.
        if (p.fault != OPTION_OK) return;
        p.fault = f;
        p.fault_at = at;
        p.fault_row = row;
        p.fault_word = word;
        p.fault_name = name;
        p.fault_value = value;
    };
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i] != nullptr ? argv[i] : "";
        // A lone "-", an empty word and anything without a leading dash are plain words, kept as
        // text with no row set.
        if (word.size() < 2 || word[0] != '-') {
            OptionHit plain;
            plain.at = i;
            plain.value.text = word;
            p.hits.push_back(plain);
            continue;
        }
        std::string name = word;
        std::string value;
        bool inline_value = false;
        // Only words starting with "--" are split, at the first equals sign: "--name=a=b" has the
        // value "a=b", while "-n=a" is looked up whole.
        if (const size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inline_value = true;
        }
        int row = -1;
        for (size_t r = 0; r < rows.size() && row < 0; ++r)
            if (names(rows[r], name)) row = static_cast<int>(r);
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (row < 0) {
            // The next word is reported with the fault but not consumed, so the loop still handles
            // it in its own right.
            fault(OPTION_UNKNOWN, i, -1, word, name, next != nullptr ? next : "");
            continue;
        }
        const OptionRow& r = rows[static_cast<size_t>(row)];
        OptionHit hit;
        hit.row = row;
        hit.at = i;
        if (!takes_value(r)) {
            if (inline_value) {
                fault(OPTION_VALUE_TO_SWITCH, i, row, word, name, value);
                continue;
            }
            // For a keyed switch, words holds the one yes-or-no word the flag stands for: with
            // "no", giving the flag sets number to 0.
            if (r.key != nullptr && r.words != nullptr) option_check(r, r.words, &hit.value);
            p.hits.push_back(hit);
            continue;
        }
        if (!inline_value) {
            if (next == nullptr) {
                fault(OPTION_NO_VALUE, i, row, word, name, "");
                continue;
            }
            // The next word is the value even if it starts with a dash. Stepping i past it keeps
            // it from being read as an option too.
            value = next;
            ++i;
        }
        if (!option_check(r, value, &hit.value)) {
            // Uses hit.at because i may already stand on the value's word.
            fault(OPTION_BAD_VALUE, hit.at, row, word, name, value);
            continue;
        }
        p.hits.push_back(hit);
    }
    return p;
}

std::string options_help(std::span<const OptionRow> rows) {
    std::string out;
    for (const OptionRow& row : rows) {
        // A row without help text still parses but is not listed.
        if (row.flag == nullptr || row.help == nullptr) continue;
        std::string line = std::string("  ") + row.flag;
        if (row.alias != nullptr) line += std::string(", ") + row.alias;
        if (row.value_name != nullptr) line += std::string(" ") + row.value_name;
        // Pads to column 25 when at least two spaces fit: 20 characters get 5 spaces. From 24
        // characters on, two spaces follow and the help starts further right.
        line += line.size() + 2 <= HELP_COLUMN ? std::string(HELP_COLUMN - line.size(), ' ') : std::string("  ");
        line += row.help;
        std::vector<std::string> notes;
        // A row with its own takes text gets no range or choice note. Otherwise the notes end up
        // as, say, " (1..8, default 4)".
        if (row.takes == nullptr && row.kind == OPTION_NUMBER)
            notes.push_back(number_text(row, row.min) + ".." + number_text(row, row.max));
        if (row.takes == nullptr && row.kind == OPTION_CHOICE) notes.push_back(choice_words(row.words));
        if (row.fallback != nullptr) notes.push_back(std::string("default ") + row.fallback);
        if (!notes.empty()) {
            line += " (" + notes[0];
            for (size_t i = 1; i < notes.size(); ++i) line += ", " + notes[i];
            line += ")";
        }
        out += wrapped(line);
    }
    return out;
}
