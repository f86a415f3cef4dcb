// zeltox-levels: the level set as text, as pictures, checked, and solved.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "level_check.h"
#include "level_file.h"
#include "level_render.h"
#include "level_text.h"
#include "platform/common/option_table.h"
#include "platform/common/read_file.h"
#include "solver.h"
#include "puzzle/level_set.h"

namespace {

// Runs the zeltox-levels command line: main picks the command, parse turns the remaining words
// into Args, and one cmd_ function does the work. The commands on a level-set file load it through
// read_set, while import builds a set from text; export and import send their bytes out through
// emit. Results go to standard output and most diagnostics to standard error, so output can be
// piped. Exit status 0 means success, 1 that the input was read but the answer is negative (text
// errors, problems found, no solution), and 2 a usage or file failure.
const char* const USAGE =
    "usage: zeltox-levels export SET [-o TEXT]\n"
    "       zeltox-levels import TEXT [-o SET]\n"
    "       zeltox-levels render SET --data DIR (--level N | --all) -o PNG\n"
    "       zeltox-levels check SET\n"
    "       zeltox-levels solve SET --level N [--max-pushes D] [--memory MIB]\n"
    "       zeltox-levels COMMAND --help\n";

const char* const HELP_EXPORT =
    "zeltox-levels export SET [-o TEXT]\n"
    "  Writes the level-set file SET (VIDUVI.LEV) as text: one block per level that is\n"
    "  not all zero, with its code (A..E, - for none), move limit, start tile, goal and\n"
    "  start field as 6 x 6 tile numbers, and the border cells that are not 0.\n"
    "  To standard output, or to TEXT. A file of another length than 20250 bytes is\n"
    "  read as the game reads it, with a note on standard error.\n";
const char* const HELP_IMPORT =
    "zeltox-levels import TEXT [-o SET]\n"
    "  Turns the text form back into the 20250-byte level-set file, to standard output\n"
    "  or to SET (replaced whole or not at all). TEXT may be - for standard input.\n"
    "  Lines end in LF, CRLF or CR. A text without a level block is an error unless\n"
    "  it has the line 'empty' (a set meant to hold no level). Every error is\n"
    "  reported with its line number (the first 100, then their count), and nothing\n"
    "  is written then.\n";
const char* const HELP_RENDER =
    "zeltox-levels render SET --data DIR --level N -o PNG\n"
    "zeltox-levels render SET --data DIR --all -o PNG\n"
    "  Draws a level's goal and start field side by side with the data set in DIR\n"
    "  (tile sheet ZARORI1.PIC and palette ZARORI0.PAL; play background ZARORI0.PIC,\n"
    "  font Z88.FNT and pass-code symbols ZARORI3.PIC when present), or with --all a\n"
    "  contact sheet of every complete level with its number and code.\n";
const char* const HELP_CHECK =
    "zeltox-levels check SET\n"
    "  Lists what is wrong with the set: codes shared by complete levels (the game\n"
    "  takes the first), starts that already match their goal, values outside the\n"
    "  tiles 1..71, move limits of 0 on levels with tiles, codes with gaps or with\n"
    "  values no symbol has, levels whose goal cannot be reached at all, and a set\n"
    "  without a single complete level. Exit status 0 only when there is nothing\n"
    "  to report.\n";
const char* const HELP_SOLVE =
    "zeltox-levels solve SET --level N [--max-pushes D] [--memory MIB]\n"
    "  Finds a shortest push sequence from the level's start to its goal, by a\n"
    "  breadth-first search from both ends. Prints it as clicks for the headless\n"
    "  runner's script, with the pushes in words (\"right 3\": the held tile pushed\n"
    "  in from the right into row 3). D defaults to the level's move limit (30 when\n"
    "  it is 0); the search uses at most MIB mebibytes (default 1024, never more\n"
    "  than the machine has). A start equal to its goal needs a push as well, so\n"
    "  D 0 finds nothing. Exit status 0 with a solution, 1 without one.\n";

// Returns the exit status so that callers can write 'return usage();', as with fail below.
int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zeltox-levels: %s\n", message.c_str());
    return 2;
}

// Every command reads the same options; the first plain word is its input.
enum LevelsOption { OPT_OUTPUT, OPT_DATA, OPT_LEVEL, OPT_ALL, OPT_MAX_PUSHES, OPT_MEMORY, OPT_HELP };

// In LevelsOption's order.
constexpr OptionRow OPTIONS[] = {
    {.flag = "-o", .kind = OPTION_TEXT, .value_name = "FILE", .help = "write to FILE instead of standard output"},
    {.flag = "--data", .kind = OPTION_TEXT, .value_name = "DIR", .help = "render: the data set to draw with"},
    {.flag = "--level",
     .kind = OPTION_NUMBER,
     .value_name = "N",
     .min = 0,
     .max = LEVEL_COUNT - 1,
     .help = "render, solve: the level"},
    {.flag = "--all", .help = "render: a contact sheet of every complete level"},
    {.flag = "--max-pushes",
     .kind = OPTION_NUMBER,
     .value_name = "D",
     .min = 0,
     .max = 1000,
     .fallback = "the move limit, or 30 when it is 0",
     .help = "solve: search at most D pushes deep"},
    {.flag = "--memory",
     .kind = OPTION_NUMBER,
     .value_name = "MIB",
     .min = 1,
     .max = 1 << 20,
     .fallback = "1024",
     .help = "solve: at most MIB mebibytes for the search"},
    {.flag = "--help", .alias = "-h", .help = "show what a command does"},
};

// Defaults stand for options that were not given. Level and max_pushes use -1 because 0 is a valid
// value for both.
struct Args {
    std::string input, output, data;
    int level = -1;
    bool all = false, help = false;
    int max_pushes = -1;
    // Has to agree with the "1024" in the fallback text of --memory, which is what the help shows.
    long memory_mib = 1024;
    // Stays empty when all words were understood; main refuses to run a command otherwise.
    std::string bad;  // the first word not understood
};

// Parsing starts at word 2, after the program name and the command. It reports nothing itself:
// main decides, since --help is to work even beside a bad word.
Args parse(int argc, char** argv) {
    const OptionParse p = options_parse(OPTIONS, argc, argv, 2);
    Args a;
    // Position of the word now held in a.bad, negative while there is none. It lets a surplus
    // plain word and an option fault be compared, so the earlier one is named.
    int bad_at = p.fault_at;
    if (p.fault == OPTION_UNKNOWN)
        a.bad = p.fault_value.empty() ? p.fault_word : p.fault_word + " " + p.fault_value;
    else if (p.fault == OPTION_BAD_VALUE)
        a.bad = p.fault_name + " " + p.fault_value;
    else if (p.fault != OPTION_OK)
        a.bad = p.fault_word;
    for (const OptionHit& hit : p.hits) {
        const OptionValue& v = hit.value;
        // hit.row is an index into OPTIONS and is matched against LevelsOption, so the two lists
        // must stay in the same order. Row -1 is a plain word.
        switch (hit.row) {
        case -1:
            if (a.input.empty()) {
                a.input = v.text;
            } else if (bad_at < 0 || hit.at < bad_at) {
                a.bad = v.text;
                bad_at = hit.at;
            }
            break;
        case OPT_OUTPUT: a.output = v.text; break;
        case OPT_DATA: a.data = v.text; break;
        case OPT_LEVEL: a.level = static_cast<int>(v.number); break;
        case OPT_ALL: a.all = true; break;
        case OPT_MAX_PUSHES: a.max_pushes = static_cast<int>(v.number); break;
        case OPT_MEMORY: a.memory_mib = static_cast<long>(v.number); break;
        case OPT_HELP: a.help = true; break;
        }
    }
    return a;
}

bool read_set(const std::string& path, LevelSetImage* set) {
    std::string error, note;
    if (!read_level_file(path, set, &error, &note)) {
        std::fprintf(stderr, "zeltox-levels: %s\n", error.c_str());
        return false;
    }
    // A note does not stop the command. It goes to standard error so that exported text on
    // standard output stays free of it.
    if (!note.empty()) std::fprintf(stderr, "zeltox-levels: note: %s\n", note.c_str());
    return true;
}

// To the output file (whole or not at all), or to standard output.
int emit(const Args& a, const std::vector<uint8_t>& bytes) {
    if (!a.output.empty()) {
        std::string error;
        return write_whole_file(a.output, bytes, &error) ? 0 : fail(error);
    }
    // An empty vector may have a null data pointer, so fwrite is left out then.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return fail("cannot write");
    // Output may still sit in the stdio buffer, so an error such as a full disk can first show at
    // the flush. Without this test the command could return 0 with output lost.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write");
}

int cmd_export(const Args& a) {
    LevelSetImage set;
    if (!read_set(a.input, &set)) return 2;
    const std::string text = export_level_text(set);
    return emit(a, std::vector<uint8_t>(text.begin(), text.end()));
}

int cmd_import(const Args& a) {
    std::string error;
    const bool from_stdin = a.input == "-";
    // "-" takes descriptor 0 as a mere placeholder that passes the test below; the reading goes
    // through stdin itself.
    const int fd = from_stdin ? 0 : open_regular_file(a.input, &error);
    if (fd < 0) return fail(error);
    std::FILE* in = from_stdin ? stdin : fdopen(fd, "rb");
    if (in == nullptr) return fail("cannot read " + a.input);
    LevelSetImage set;
    std::vector<std::string> errors;
    uint64_t count = 0;
    bool read_error = false;
    const bool ok = import_level_stream(in, &set, &errors, &count, &read_error);
    // After fdopen the stream owns the descriptor, so fclose releases both. Standard input was not
    // opened here and is left open.
    if (!from_stdin) std::fclose(in);
    // Comes before the parse errors: a text cut off by a failed read would produce misleading
    // ones, such as a grid with too few rows.
    if (read_error) return fail("cannot read " + a.input);
    if (!ok) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s:%s\n", a.input.c_str(), e.substr(5).c_str());
        // The list is capped but the count is not: with 130 errors, 100 are printed and this adds
        // that 30 more are not shown.
        if (count > errors.size())
            std::fprintf(stderr, "zeltox-levels: %llu more errors not shown\n",
                         static_cast<unsigned long long>(count - errors.size()));
        std::fprintf(stderr, "zeltox-levels: %llu error%s, nothing written\n", static_cast<unsigned long long>(count),
                     count == 1 ? "" : "s");
        return 1;
    }
    // Reached only with a text free of errors, so an existing output file is not touched by a
    // failed import.
    return emit(a, level_set_bytes(set));
}

int cmd_render(const Args& a) {
    // Exactly one of --level and --all must be given. With neither, both sides of the comparison
    // are true; with both, both are false; either way they are equal and usage is shown. The
    // output file is required too, as pictures are not written to standard output.
    if (a.data.empty() || a.output.empty() || (a.level < 0) == !a.all) return usage();
    LevelSetImage set;
    if (!read_set(a.input, &set)) return 2;
    RenderAssets assets;
    std::string error;
    if (!load_render_assets(a.data, &assets, &error)) return fail(error);
    const bool ok = a.all ? render_contact_sheet(set, assets, a.output, &error)
                          : render_level(set, a.level, assets, a.output, &error);
    return ok ? 0 : fail(error);
}

int cmd_check(const Args& a) {
    LevelSetImage set;
    if (!read_set(a.input, &set)) return 2;
    // The list covers single levels only; a set without a complete level is added separately
    // below, in the printed lines, the count and the exit status.
    const std::vector<LevelProblem> problems = check_level_set(set);
    for (const LevelProblem& p : problems) std::printf("level %d: %s\n", p.level, p.text.c_str());
    const int complete = complete_level_count(set);
    // A set the game has nothing to play in is a problem of its own.
    if (complete == 0) std::printf("%s\n", NO_COMPLETE_LEVEL);
    // The comparison adds 1 when no level is complete. A set with no listed problems and no
    // complete level thus prints "0 complete levels, 1 problem" and exits with 1.
    std::printf("%d complete level%s, %zu problem%s\n", complete, complete == 1 ? "" : "s",
                problems.size() + (complete == 0), problems.size() + (complete == 0) == 1 ? "" : "s");
    return problems.empty() && complete > 0 ? 0 : 1;
}

// The memory a search may take: never more than the machine has or a limit
// on the process allows, as the system would end the search before the
// bound could stop it there.
uint64_t usable_memory(uint64_t asked) {
    // sysconf gives -1 for a value it cannot tell, in which case the machine's size sets no bound.
    // The factors are widened before multiplying so that a 32-bit long cannot overflow.
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) asked = std::min(asked, static_cast<uint64_t>(pages) * static_cast<uint64_t>(page));
    // Each limit can only lower the figure. Asking for 1024 MiB under a 512 MiB address-space
    // limit gives 512 MiB.
    for (const int limit : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl;
        if (getrlimit(limit, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            asked = std::min(asked, static_cast<uint64_t>(rl.rlim_cur));
    }
    return asked;
}

int cmd_solve(const Args& a) {
    if (a.level < 0) return usage();
    LevelSetImage set;
    if (!read_set(a.input, &set)) return 2;
    // The index is within the records: parse takes --level only from 0 to LEVEL_COUNT - 1, and -1
    // was turned away above.
    const LevelRecord& r = set.records[a.level];
    SolveLimits limits;
    // An explicit --max-pushes wins, even 0. Otherwise a level with move limit 14 is searched 14
    // deep, and one with limit 0 is searched 30 deep.
    limits.max_pushes = a.max_pushes >= 0 ? a.max_pushes : r.move_limit != 0 ? r.move_limit : 30;
    // Converts mebibytes to bytes. The cast comes before the shift because the largest accepted
    // value, 1 << 20, becomes 2^40 and needs 64 bits.
    limits.memory_bytes = usable_memory(static_cast<uint64_t>(a.memory_mib) << 20);
    const SolveResult s = solve_level(r, limits);
    // Goes to standard error so that standard output holds just the answer and can be saved as a
    // script.
    std::fprintf(stderr, "zeltox-levels: %llu positions stored, %llu pushes tried in %.2f s\n",
                 static_cast<unsigned long long>(s.positions), static_cast<unsigned long long>(s.pushes_tried),
                 s.seconds);
    switch (s.status) {
    case SOLVE_FOUND: break;
    case SOLVE_IMPOSSIBLE: std::printf("level %d: no solution: %s\n", a.level, s.reason.c_str()); return 1;
    case SOLVE_NOT_WITHIN:
        std::printf("level %d: no solution within %d pushes\n", a.level, limits.max_pushes);
        return 1;
    // When a bound stopped the search, only depth_searched pushes are ruled out, not max_pushes.
    // The message states both so that the result is not taken for a full search.
    case SOLVE_MEMORY_BOUND:
    case SOLVE_TIME_BOUND:
        std::printf(
            "level %d: no solution within %d pushes; the %s bound stopped the search there (--max-pushes %d "
            "not reached)\n",
            a.level, s.depth_searched, s.status == SOLVE_MEMORY_BOUND ? "memory" : "time", limits.max_pushes);
        return 1;
    }
    // The summary and the pushes in words go on lines that begin with '#', apart from the click
    // lines that follow.
    std::printf("# level %d: %zu pushes, the fewest there are (move limit %u)\n# ", a.level, s.pushes.size(),
                r.move_limit);
    for (size_t i = 0; i < s.pushes.size(); ++i) std::printf("%s%s", i ? ", " : "", push_words(s.pushes[i]).c_str());
    std::printf("\n");
    // One click line for each push, in the order of the solution; the order matters, as each push
    // acts on the board the one before it left.
    for (SolverPush p : s.pushes) {
        int x, y;
        push_click(p, &x, &y);
        std::printf("click %d %d\n", x, y);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::printf("%s\noptions:\n%s", USAGE, options_help(OPTIONS).c_str());
        return 0;
    }
    // Serves as the test for a known command as well: a null pointer leads to the unknown-command
    // message at the end. A new command needs an entry here and a call in the chain below.
    const char* help = command == "export"   ? HELP_EXPORT
                       : command == "import" ? HELP_IMPORT
                       : command == "render" ? HELP_RENDER
                       : command == "check"  ? HELP_CHECK
                       : command == "solve"  ? HELP_SOLVE
                                             : nullptr;
    if (help) {
        const Args a = parse(argc, argv);
        // Tested before the bad word and the missing input, so 'solve --help' works without a
        // level-set file.
        if (a.help) {
            std::fputs(help, stdout);
            return 0;
        }
        if (!a.bad.empty()) {
            std::fprintf(stderr, "zeltox-levels %s: cannot use '%s'\n", command.c_str(), a.bad.c_str());
            return usage();
        }
        if (a.input.empty()) return usage();
        if (command == "export") return cmd_export(a);
        if (command == "import") return cmd_import(a);
        if (command == "render") return cmd_render(a);
        if (command == "check") return cmd_check(a);
        // Needs no test of its own, since help is set for five commands and the other four have
        // returned by now.
        return cmd_solve(a);
    }
    std::fprintf(stderr, "zeltox-levels: unknown command '%s'\n", command.c_str());
    return usage();
}
