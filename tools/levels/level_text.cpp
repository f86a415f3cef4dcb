// Level set <-> text.
#include "level_text.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Turns a LevelSetImage into editable text and parses such text back. Export walks the records in
// index order and appends one block for each that is not empty. Import sends bytes through
// LineSplitter, which hands single lines to Parser::line; that passes number rows to grid_row and
// other lines to keyword, both writing into the Parser's own set. Errors are gathered while
// parsing goes on, so one run can report several. The splitter must be finished before the parser,
// because the last line may lack an ending and Parser::finish is what judges and copies out the
// result.
const char* const HEADER =
    "# Zeltox level set (zeltox-levels export). A level without a block is all zero.\n"
    "# code: the five pass-code symbols, A..E from left to right on the pass-code screen, - for none\n"
    "# goal, start: rows 1..6 top to bottom, columns 1..6 left to right; 0 = empty cell\n"
    "# border FIELD COL ROW TILE: a cell of column or row 0 or 7 that is not 0\n"
    "# a set without levels has the line: empty\n";

// The playable cells have indexes 1..6 in both directions. A board also holds columns and rows 0
// and 7 around them, which travel as 'border' lines instead of grid rows.
constexpr int GRID = 6;

bool is_border_cell(int col, int row) { return col == 0 || col == 7 || row == 0 || row == 7; }

void append_code_symbol(std::string& out, uint8_t v) {
    if (v == 0) {
        out += '-';
    } else if (v <= 5) {
        // Values 1..5 map to A..E, so 3 is written as C. parse_code_symbol reverses this and must
        // change together with it.
        out += static_cast<char>('A' + v - 1);
    } else {
        out += std::to_string(v);  // not a symbol the game can show; kept as it is
    }
}

void append_grid(std::string& out, const char* name, const Board& board) {
    out += name;
    out += '\n';
    char cell[8];
    for (int row = 1; row <= GRID; ++row) {
        for (int col = 1; col <= GRID; ++col) {
            // The widest cell is a space and three digits, which with the terminator takes 5 of
            // the 8 bytes. Fixed widths keep the columns aligned, so a changed tile alters one
            // spot of a row.
            std::snprintf(cell, sizeof cell, col == 1 ? "%3u" : " %3u", board[cell_index(col, row)]);
            out += cell;
        }
        out += '\n';
    }
}

// Zero border cells are left out, which loses nothing: import starts from an all-zero set, so a
// cell without a line reads back as 0.
void append_borders(std::string& out, const char* name, const Board& board) {
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 8; ++row)
            if (is_border_cell(col, row) && board[cell_index(col, row)] != 0)
                out += std::string("border ") + name + " " + std::to_string(col) + " " + std::to_string(row) + " " +
                       std::to_string(board[cell_index(col, row)]) + "\n";
}

// ---------------------------------------------------------------------------
// Import.

std::vector<std::string> words_of(const std::string& line) {
    // Without a '#', find returns npos and substr keeps the whole line. A line holding just a
    // comment or blanks gives an empty list, which Parser::line ignores.
    std::string text = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// A decimal number 0..max, nothing else.
bool parse_number(const std::string& w, int max, int* value) {
    // Four digits at most keep v within 9999, so the sum below cannot overflow an int. The length
    // counts leading zeros too: 0012 is read as 12, 00012 is refused.
    if (w.empty() || w.size() > 4) return false;
    int v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *value = v;
    return true;
}

// Accepts what append_code_symbol writes: - gives 0, C gives 3, and a plain number such as 9
// stands for itself. Lower-case letters fall through to parse_number, which refuses them. On
// failure *value stays as it was.
bool parse_code_symbol(const std::string& w, uint8_t* value) {
    if (w == "-") {
        *value = 0;
        return true;
    }
    if (w.size() == 1 && w[0] >= 'A' && w[0] <= 'E') {
        *value = static_cast<uint8_t>(w[0] - 'A' + 1);
        return true;
    }
    int v;
    if (!parse_number(w, 255, &v)) return false;
    *value = static_cast<uint8_t>(v);
    return true;
}

// The values index both FIELD_NAMES and Block::field_line, so a new field needs its name at the
// same position. end_block demands every field listed here; border lines are optional and
// therefore not among them.
enum Field { F_CODE, F_LIMIT, F_TILE, F_GOAL, F_START, FIELD_COUNT };
const char* const FIELD_NAMES[FIELD_COUNT] = {"code", "limit", "tile", "goal", "start"};

// What has been seen of the level being read. An index of -1 means no level is open, and a
// field_line of 0 means the field has not been given, which works because lines count from 1.
struct Block {
    int index = -1;
    int line = 0;
    int field_line[FIELD_COUNT] = {};
    bool border_seen[2][BOARD_SIZE] = {};
};

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

struct Parser {
    LevelSetImage set;
    std::vector<std::string>* errors;
    uint64_t error_count = 0;
    // The line where each level number was first accepted, 0 for none; it serves both to detect
    // duplicates and to name the first place in the message.
    int level_line[LEVEL_COUNT] = {};
    int first_level_line = 0;  // any 'level' line, good or bad
    int empty_line = 0;
    int line_number = 0;
    Block block;
    int grid_field = -1;  // F_GOAL or F_START while its rows are read
    int grid_rows = 0;
    int grid_line = 0;
    bool skipping = false;  // after a bad 'level' line, until the next one

    // Counts each error but stores just the first LEVEL_TEXT_MAX_MESSAGES texts. cmd_import cuts
    // the leading "line " off by its length of 5, so the prefix must keep that form.
    void error(int line, const std::string& text) {
        if (++error_count <= LEVEL_TEXT_MAX_MESSAGES) errors->push_back("line " + std::to_string(line) + ": " + text);
    }

    // Null while no level is open. Callers dereference it without a test, so they must come after
    // take_field has succeeded or block.index has been checked.
    LevelRecord* record() { return block.index >= 0 ? &set.records[block.index] : nullptr; }

    // Closes a grid that a keyword or the end of the text cut short. After a full grid grid_row
    // has already set grid_field to -1, so the call does nothing then.
    void end_grid(int line) {
        if (grid_field >= 0 && grid_rows < GRID)
            error(line, std::string("'") + FIELD_NAMES[grid_field] + "' (line " + std::to_string(grid_line) +
                            ") needs 6 rows, found " + std::to_string(grid_rows));
        grid_field = -1;
    }

    // Reports the fields the open level never got, at the line of its 'level' word, and closes it.
    // Without an open level it does nothing, so it may be called before the first block and after
    // a refused one.
    void end_block() {
        if (block.index < 0) return;
        for (int f = 0; f < FIELD_COUNT; ++f)
            if (block.field_line[f] == 0)
                error(block.line, "level " + std::to_string(block.index) + " has no '" + FIELD_NAMES[f] + "'");
        block = Block{};
    }

    // Marks a field of the block as given; false (with an error) when it
    // already was, or when there is no block.
    bool take_field(int f, int line) {
        if (block.index < 0) {
            error(line, std::string("'") + FIELD_NAMES[f] + "' before the first 'level'");
            return false;
        }
        if (block.field_line[f] != 0) {
            error(line, std::string("second '") + FIELD_NAMES[f] + "' in level " + std::to_string(block.index) +
                            " (first at line " + std::to_string(block.field_line[f]) + ")");
            return false;
        }
        // Noted before the caller looks at the values, so a malformed field gives its own error
        // and is not reported as missing by end_block as well.
        block.field_line[f] = line;
        return true;
    }

    void grid_row(const std::vector<std::string>& w, int line) {
        LevelRecord* r = record();
        uint8_t* board = grid_field == F_GOAL ? r->goal_field : r->start_field;
        if (w.size() != GRID) {
            error(line, "a row of '" + std::string(FIELD_NAMES[grid_field]) + "' needs 6 tile numbers, found " +
                            std::to_string(w.size()));
        } else {
            for (int col = 1; col <= GRID; ++col) {
                int v;
                if (!parse_number(w[col - 1], 255, &v)) {
                    error(line, "'" + w[col - 1] + "' is not a tile number 0..255");
                    continue;
                }
                // grid_rows is the number of rows already read, so the first row, with grid_rows
                // 0, goes to board row 1.
                board[cell_index(col, grid_rows + 1)] = static_cast<uint8_t>(v);
            }
        }
        // A row counts even when it was bad. Otherwise one wrong row would also make the grid seem
        // too short and pull the line after it into the grid.
        if (++grid_rows == GRID) grid_field = -1;
    }

    void keyword(const std::vector<std::string>& w, int line) {
        const std::string& k = w[0];
        if (k == "level") {
            // The previous level ends here whether or not the new 'level' line turns out to be
            // good.
            end_block();
            if (first_level_line == 0) first_level_line = line;
            if (empty_line != 0) error(line, "a level in a set that says 'empty' (line " + std::to_string(empty_line) + ")");
            // Set before the checks so that each early return leaves it on. The lines of a refused
            // level are then passed over instead of being reported one by one or written into
            // another record.
            skipping = true;
            int v;
            // The wide maximum of 9999 lets a number such as 200 get through to the range check,
            // which names it in a clearer message.
            if (w.size() != 2 || !parse_number(w[1], 9999, &v)) {
                error(line, "'level' needs one level number 0..149");
                return;
            }
            if (v >= LEVEL_COUNT) {
                error(line, "level " + std::to_string(v) + " is outside 0..149");
                return;
            }
            if (level_line[v] != 0) {
                error(line, "level " + std::to_string(v) + " appears twice (first at line " +
                                std::to_string(level_line[v]) + ")");
                return;
            }
            level_line[v] = line;
            skipping = false;
            block.index = v;
            block.line = line;
        } else if (k == "code") {
            if (!take_field(F_CODE, line)) return;
            if (w.size() != 1 + CODE_LENGTH) {
                error(line, "'code' needs 5 symbols (A..E or -), found " + std::to_string(w.size() - 1));
                return;
            }
            for (int i = 0; i < CODE_LENGTH; ++i)
                if (!parse_code_symbol(w[1 + i], &record()->code[i]))
                    error(line, "'" + w[1 + i] + "' is not a code symbol (A..E, - or a number 0..255)");
        } else if (k == "limit" || k == "tile") {
            const int f = k == "limit" ? F_LIMIT : F_TILE;
            if (!take_field(f, line)) return;
            int v;
            if (w.size() != 2 || !parse_number(w[1], 255, &v)) {
                error(line, "'" + k + "' needs one number 0..255");
                return;
            }
            (f == F_LIMIT ? record()->move_limit : record()->start_tile) = static_cast<uint8_t>(v);
        } else if (k == "goal" || k == "start") {
            const int f = k == "goal" ? F_GOAL : F_START;
            if (!take_field(f, line)) return;
            if (w.size() != 1) error(line, "'" + k + "' stands alone on its line; its rows follow");
            // The rows are not read here: setting grid_field makes Parser::line send the following
            // number lines to grid_row until six have come.
            grid_field = f;
            grid_rows = 0;
            grid_line = line;
        } else if (k == "border") {
            if (block.index < 0) {
                error(line, "'border' before the first 'level'");
                return;
            }
            int col, row, v;
            if (w.size() != 5 || (w[1] != "goal" && w[1] != "start") || !parse_number(w[2], 7, &col) ||
                !parse_number(w[3], 7, &row) || !parse_number(w[4], 255, &v)) {
                error(line, "'border' needs goal or start, a column 0..7, a row 0..7 and a tile number 0..255");
                return;
            }
            if (!is_border_cell(col, row)) {
                error(line, "cell " + w[2] + " " + w[3] + " is on the board, not on its border");
                return;
            }
            const int which = w[1] == "goal" ? 0 : 1;
            const int cell = cell_index(col, row);
            // Tracked apart from the stored value, because 0 is a legal value to give and could
            // not show that the cell was already set.
            if (block.border_seen[which][cell]) {
                error(line, "border cell " + w[2] + " " + w[3] + " of '" + w[1] + "' is given twice");
                return;
            }
            block.border_seen[which][cell] = true;
            (which == 0 ? record()->goal_field : record()->start_field)[cell] = static_cast<uint8_t>(v);
        } else if (k == "empty") {
            if (w.size() != 1 || empty_line != 0 || first_level_line != 0) {
                error(line, first_level_line != 0 ? "'empty' in a set with levels (line " +
                                                        std::to_string(first_level_line) + ")"
                                                  : "'empty' stands alone, once");
                return;
            }
            empty_line = line;
        } else {
            error(line, "unknown word '" + k + "'");
        }
    }

    // One line without its ending; too_long when it was cut at the cap.
    void line(std::string text, bool too_long) {
        ++line_number;
        // rfind with position 0 tests for a prefix. The mark is removed from the first line only;
        // left in place it would become part of the first word.
        if (line_number == 1 && text.rfind(BYTE_ORDER_MARK, 0) == 0) text.erase(0, 3);
        if (too_long) {
            error(line_number, "longer than " + std::to_string(LEVEL_TEXT_MAX_LINE) + " bytes: this is not a level text");
            return;
        }
        if (text.find('\0') != std::string::npos) {
            error(line_number, "a NUL byte: this is not a text file");
            return;
        }
        const std::vector<std::string> w = words_of(text);
        if (w.empty()) return;
        // Must come before the grid test and keyword, so that a refused level's rows and fields
        // stay silent. A blank or comment line was dropped just above and so does not break a grid
        // off.
        if (skipping && w[0] != "level") return;  // the bad level line was reported
        if (grid_field >= 0) {
            // A row of numbers, unless a keyword breaks the grid off early.
            const char c = w[0][0];
            if (c >= '0' && c <= '9') {
                grid_row(w, line_number);
                return;
            }
            end_grid(line_number);
        }
        keyword(w, line_number);
    }

    bool finish(LevelSetImage* out) {
        // Both closing steps can add errors, so they run before error_count is tested. A short
        // last grid is reported one line past the end, where the next row was due.
        end_grid(line_number + 1);
        end_block();
        if (first_level_line == 0 && empty_line == 0)
            error(line_number > 0 ? line_number : 1,
                  "no level in the text; a set meant to have none says so with the line 'empty'");
        // The parsed set reaches the caller only when the whole text had no error, so a partly
        // filled set never replaces *out.
        if (error_count != 0) return false;
        *out = set;
        return true;
    }
};

// Cuts a byte stream into lines at LF, CRLF or CR, each at most
// LEVEL_TEXT_MAX_LINE bytes held.
struct LineSplitter {
    Parser& parser;
    std::string pending;
    bool too_long = false;
    bool after_cr = false;  // a CR ended the last line: an LF right after belongs to it

    void feed(const char* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const char c = data[i];
            if (after_cr) {
                // The flag lives in the struct and not in feed, because a CRLF pair may be split
                // between two chunks. The LF is then skipped at the start of the next call and no
                // extra empty line is counted.
                after_cr = false;
                if (c == '\n') continue;
            }
            if (c == '\n' || c == '\r') {
                end_line();
                after_cr = c == '\r';
            } else if (pending.size() < LEVEL_TEXT_MAX_LINE) {
                pending += c;
            } else {
                // Bytes past the cap are dropped but the line end is still looked for, so line
                // numbers stay right. A line of exactly 4096 bytes passes; the next byte marks it
                // too long.
                too_long = true;
            }
        }
    }

    void end_line() {
        parser.line(pending, too_long);
        pending.clear();
        too_long = false;
    }

    void finish() {
        // Hands over a last line without an ending. Text that ends in a line break has nothing
        // pending, so no extra line is counted.
        if (!pending.empty() || too_long) end_line();
    }
};

Parser* new_parser(std::vector<std::string>* errors) {
    Parser* p = new Parser();
    // A level without a block stands for an all-zero record, so every record has to start as
    // zeros.
    std::memset(&p->set, 0, sizeof p->set);
    p->errors = errors;
    return p;
}

}  // namespace

std::string export_level_text(const LevelSetImage& set) {
    std::string out = HEADER;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const LevelRecord& r = set.records[i];
        if (record_is_empty(r)) continue;
        out += "\nlevel " + std::to_string(i) + "\ncode";
        for (uint8_t v : r.code) {
            out += ' ';
            append_code_symbol(out, v);
        }
        out += "\nlimit " + std::to_string(r.move_limit) + "\ntile " + std::to_string(r.start_tile) + "\n";
        append_grid(out, "goal", r.goal_field);
        append_grid(out, "start", r.start_field);
        append_borders(out, "goal", r.goal_field);
        append_borders(out, "start", r.start_field);
    }
    // No growth beyond the header means that no record was written. The word 'empty' must then be
    // there, as import refuses a text with neither levels nor that word.
    if (out.size() == std::strlen(HEADER)) out += "\nempty\n";
    return out;
}

bool import_level_text(const std::string& text, LevelSetImage* set, std::vector<std::string>* errors,
                       uint64_t* error_count) {
    Parser* p = new_parser(errors);
    LineSplitter lines{*p, {}};
    lines.feed(text.data(), text.size());
    lines.finish();
    const bool ok = p->finish(set);
    if (error_count != nullptr) *error_count = p->error_count;
    delete p;
    return ok;
}

bool import_level_stream(std::FILE* in, LevelSetImage* set, std::vector<std::string>* errors,
                         uint64_t* error_count, bool* read_error) {
    Parser* p = new_parser(errors);
    LineSplitter lines{*p, {}};
    // One static buffer serves every call, so two imports must not run at the same time.
    static char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) lines.feed(chunk, got);
    *read_error = std::ferror(in) != 0;
    // Runs after a read error too, so the error list may then describe text that was cut off.
    // Callers should look at *read_error first.
    lines.finish();
    const bool ok = p->finish(set) && !*read_error;
    if (error_count != nullptr) *error_count = p->error_count;
    delete p;
    return ok;
}
