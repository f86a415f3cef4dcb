// Parsing of the input script: one command a line, '#' starts a comment
// (except in the text of `type`, which takes the rest of the line as it is).
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/machine.h"

namespace {

// Turns script text into ScriptCommand entries and installs them in the machine.
// headless_set_script clears the old script state, then script_parse cuts the text into lines and
// parse_line appends the commands of each. Parsing stops at the first bad line, whose number and
// message stay in these two variables for the error getters until the next script is set. A script
// is taken over whole or not at all.
int error_line = 0;
std::string error_message;

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // Trailing blanks leave i and j both at the end of the string, and this test keeps an
        // empty word out of the list.
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// Unsigned decimal without sign, at most max.
bool parse_number(const std::string& s, uint64_t max, uint64_t* value) {
    // Nineteen digits are at most 9999999999999999999, which still fits in 64 bits, so the loop
    // below cannot overflow. Leading zeros count toward the length.
    if (s.empty() || s.size() > 19) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max) return false;
    *value = v;
    return true;
}

bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Compares in 64 bits before narrowing, so a large value cannot wrap: clamp(1000000, 199) gives
// 199.
int clamp(uint64_t v, int hi) { return v > static_cast<uint64_t>(hi) ? hi : static_cast<int>(v); }

ScriptCommand make(ScriptOp op, int line) {
    ScriptCommand c{};
    c.op = op;
    c.line = line;
    // Bit 0 is the left button, the default of a press without a mask. The braces above zero the
    // fields that an operation does not use.
    c.mask = 1;
    return c;
}

// One line into zero or more commands; false with a message when bad.
bool parse_line(const std::string& raw, int line, std::vector<ScriptCommand>* out, std::string* message) {
    size_t start = 0;
    while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) ++start;
    // `type` keeps everything after the single space that follows it.
    if (raw.compare(start, 4, "type") == 0 &&
        (raw.size() == start + 4 || raw[start + 4] == ' ' || raw[start + 4] == '\t')) {
        // Exactly one separator is skipped, so further blanks belong to the text: two spaces
        // before "a" type a space and then "a". A '#' is kept as well, since this branch returns
        // before comments are cut.
        const std::string text = raw.size() > start + 5 ? raw.substr(start + 5) : std::string();
        if (text.empty()) {
            *message = "type needs text";
            return false;
        }
        ScriptCommand c = make(ScriptOp::KEYS, line);
        for (char ch : text) {
            const unsigned char u = static_cast<unsigned char>(ch);
            // A tab inside the text fails here (9 is below 32), though one may separate the
            // command from its text.
            if (u < 32 || u > 126) {
                *message = "type takes printable ASCII only";
                return false;
            }
            c.keys.push_back(u);
        }
        out->push_back(c);
        return true;
    }
    std::string body = raw;
    const size_t hash = body.find('#');
    // The cut is made even inside a word, so "key #" is left without its argument and fails; "key
    // 35" gives that character.
    if (hash != std::string::npos) body.resize(hash);
    const std::vector<std::string> w = split_words(body);
    // A blank or comment line is valid and adds nothing.
    if (w.empty()) return true;
    const std::string& op = w[0];
    const size_t args = w.size() - 1;
    uint64_t a = 0, b = 0, mask = 1;
    // Must run before coords and button_mask, which index w by position. The || chains below stop
    // at the first failure and so keep that order.
    auto need = [&](size_t lo, size_t hi) {
        if (args < lo || args > hi) {
            *message = op +
                       (lo == hi ? " takes " + std::to_string(lo)
                                 : " takes " + std::to_string(lo) + " to " + std::to_string(hi)) +
                       " argument(s)";
            return false;
        }
        return true;
    };
    auto coords = [&]() {
        // Numbers above 1000000 are an error, while smaller ones beyond the screen are later
        // clamped to its last column or row.
        if (!parse_number(w[1], 1000000, &a) || !parse_number(w[2], 1000000, &b)) {
            *message = "coordinates must be unsigned numbers";
            return false;
        }
        return true;
    };
    auto button_mask = [&](size_t index) {
        // The mask is optional: when the word is absent, mask keeps its initial 1. The limit of 7
        // covers the three button bits.
        if (args >= index && (!parse_number(w[index], 7, &mask) || mask == 0)) {
            *message = "button mask must be 1 to 7";
            return false;
        }
        return true;
    };
    if (op == "move") {
        if (!need(2, 2) || !coords()) return false;
        ScriptCommand c = make(ScriptOp::MOVE, line);
        c.x = clamp(a, VGA_WIDTH - 1);
        c.y = clamp(b, VGA_HEIGHT - 1);
        out->push_back(c);
    } else if (op == "down") {
        if (!need(0, 1) || !button_mask(1)) return false;
        ScriptCommand c = make(ScriptOp::DOWN, line);
        c.mask = static_cast<uint16_t>(mask);
        out->push_back(c);
    } else if (op == "up") {
        if (!need(0, 0)) return false;
        out->push_back(make(ScriptOp::UP, line));
    } else if (op == "click") {
        if (!need(2, 3) || !coords() || !button_mask(3)) return false;
        // A click becomes three commands with the same line number, in this order so that the
        // pointer is in place before the press. "click 10 20 2" gives MOVE to 10,20, DOWN with
        // mask 2, and UP.
        ScriptCommand c = make(ScriptOp::MOVE, line);
        c.x = clamp(a, VGA_WIDTH - 1);
        c.y = clamp(b, VGA_HEIGHT - 1);
        out->push_back(c);
        ScriptCommand d = make(ScriptOp::DOWN, line);
        d.mask = static_cast<uint16_t>(mask);
        out->push_back(d);
        out->push_back(make(ScriptOp::UP, line));
    } else if (op == "key") {
        if (!need(1, 1)) return false;
        ScriptCommand c = make(ScriptOp::KEYS, line);
        // Digits are always read as a code, so "key 5" sends code 5; the character '5' needs "key
        // 53". Code 0 is refused, being the first half of an extended key, which ext produces.
        if (all_digits(w[1])) {
            if (!parse_number(w[1], 255, &a) || a == 0) {
                *message = "key code must be 1 to 255";
                return false;
            }
            c.keys.push_back(static_cast<int>(a));
        } else if (w[1].size() == 1 && static_cast<unsigned char>(w[1][0]) < 127) {
            c.keys.push_back(static_cast<unsigned char>(w[1][0]));
        } else {
            *message = "key takes one character or a decimal code";
            return false;
        }
        out->push_back(c);
    } else if (op == "ext") {
        if (!need(1, 1)) return false;
        if (!parse_number(w[1], 255, &a) || a == 0) {
            *message = "scan code must be 1 to 255";
            return false;
        }
        ScriptCommand c = make(ScriptOp::KEYS, line);
        // "ext 83" queues 0 and then 83, the pair that key_read delivers for Delete.
        c.keys = {0, static_cast<int>(a)};
        out->push_back(c);
    } else if (op == "wait") {
        if (!need(1, 1)) return false;
        // The bound is the largest 32-bit value, so the narrowing below loses nothing.
        if (!parse_number(w[1], 0xFFFFFFFFu, &a)) {
            *message = "wait takes milliseconds";
            return false;
        }
        ScriptCommand c = make(ScriptOp::WAIT, line);
        c.ms = static_cast<uint32_t>(a);
        out->push_back(c);
    } else if (op == "shot") {
        if (!need(1, 1)) return false;
        const std::string& name = w[1];
        // The shot is written into the shots directory under this name, so path separators and the
        // two directory names are refused.
        if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
            *message = "shot name must be a plain file name";
            return false;
        }
        ScriptCommand c = make(ScriptOp::SHOT, line);
        c.name = name;
        out->push_back(c);
    } else {
        *message = "unknown command '" + op + "'";
        return false;
    }
    return true;
}

}  // namespace

// The text must not be null. On failure the list is emptied, so no commands from earlier good
// lines remain; bad_line and message are written only then.
bool script_parse(const char* text, std::vector<ScriptCommand>* out, int* bad_line, std::string* message) {
    out->clear();
    int line = 0;
    const char* p = text;
    // Editors may put a byte-order mark in front.
    if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        std::string raw(p, len);
        // Lines may end in CR LF. A CR left in place would make every type line fail as
        // unprintable.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ++line;
        if (!parse_line(raw, line, out, message)) {
            *bad_line = line;
            out->clear();
            return false;
        }
        p += len;
        // A final newline ends the last line and does not start an empty one.
        if (*p == '\n') ++p;
    }
    return true;
}

bool headless_set_script(const char* text) {
    HeadlessMachine& m = machine();
    // Cleared before parsing, so after a bad script the machine is under manual control and does
    // not fall back to the previous script.
    m.scripted = false;
    m.script.clear();
    m.next_command = 0;
    m.command_started = false;
    m.press_armed = false;
    m.press_reads = 0;
    error_line = 0;
    error_message.clear();
    std::vector<ScriptCommand> commands;
    if (!script_parse(text ? text : "", &commands, &error_line, &error_message)) return false;
    m.script = std::move(commands);
    // Null or empty text also gets here: the machine is then scripted with no commands.
    m.scripted = true;
    return true;
}

// Zero when the last script parsed well, since lines count from 1.
int headless_script_error_line() { return error_line; }

// The pointer refers to the stored message, so copy the text if it must outlive the next
// headless_set_script.
const char* headless_script_error() { return error_message.c_str(); }
