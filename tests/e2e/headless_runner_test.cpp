// The runner zeltox-headless as a whole program: its options, its script
// errors and its exit statuses, and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "formats/png/png.h"
#include "support/scratch_dir.h"

namespace {

using e2e::slurp;

// Each test gets its own scratch directory, so scripts, traces and console files from one test
// cannot be mistaken for another's. err belongs to the latest run() and is replaced by the next
// one, so check it before running again.
class HeadlessRunner : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_scratch_dir("zeltox-run");
        // A fatal check, because with an empty dir file("s.txt") would become "/s.txt" and the
        // tests would write at the root of the file system. A fatal failure in SetUp also keeps
        // the test body from running.
        ASSERT_FALSE(dir.empty());
        // put() opens files but makes no directories, so data must exist before a test can put
        // "data/ZARORI9.PIC". It starts empty: a run with --dir pointing here finds what the test
        // itself has put.
        std::filesystem::create_directory(dir + "/data");
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing, so a
        // cleanup problem does not turn into a test failure.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Runs the runner with these arguments; returns its exit status, or
    // -1 when it did not exit normally. Its standard error goes to err.
    int run(const std::vector<std::string>& args) {
        const std::string err_path = dir + "/stderr.txt";
        const int status = e2e::run_headless(args, err_path);
        // Read back after every run, failed or not, so that the checks can print the runner's own
        // words beside a wrong status.
        err = slurp(err_path);
        return status;
    }

    // Joins the path and does not create anything, so it serves equally for inputs, for outputs
    // the runner is to make and for files that must not exist.
    std::string file(const std::string& name) const { return dir + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // file before a following run() reads them. Binary mode matters for picture data, where a
        // byte of 10 must stay a single byte.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

    // The newline ends a line and does not begin another: "a\nb\n" and "a\nb" both give two lines,
    // "\n\n" gives two empty ones, and empty text gives none. The counts of 25 console rows below
    // rely on this.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::stringstream ss(text);
        std::string line;
        while (std::getline(ss, line)) out.push_back(line);
        return out;
    }

    std::string dir;
    std::string err;
};

// Scripts outside depend on these messages: each names the option and
// what it takes, and the first fault in command-line order is the one said.
TEST_F(HeadlessRunner, BadOptionsEndWithStatus1AndAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line on standard error
    };
    // Built inside the test because some rows use dir, an existing directory that cannot be opened
    // as an output file. Several numbers sit just past a limit: 0x7F and 0xC0 enclose the range
    // 0x80..0xBF, 192 is 0xC0 in decimal, 4294967296 is 2^32 and 18446744073709551616 is 2^64, so
    // a parser that wrapped round would take the last two as 0.
    const Case cases[] = {
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"--help=1"}, "unknown option --help"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--dir"}, "option --dir needs a value"},
        {{"--dir", "/no/such/directory"}, "--dir: no directory '/no/such/directory'"},
        {{"--data", "/no/such/directory"}, "--data: no directory '/no/such/directory'"},
        {{"--user-dir", ""}, "--user-dir: needs a directory"},
        {{"--script", "/no/such/script"},
         "--script: cannot read '/no/such/script': cannot open /no/such/script: No such file or directory"},
        {{"--script", ""}, "--script: needs a file name"},
        {{"--script="}, "--script: needs a file name"},
        {{"--shots", "/no/such/directory/shots"}, "--shots: cannot use directory '/no/such/directory/shots'"},
        {{"--console", "/no/such/directory/console.txt"}, "--console: cannot write '/no/such/directory/console.txt'"},
        {{"--console", dir}, "--console: cannot write '" + dir + "'"},
        {{"--trace", "/no/such/directory/trace.txt"}, "--trace: cannot write '/no/such/directory/trace.txt'"},
        {{"--trace=" + dir}, "--trace: cannot write '" + dir + "'"},
        {{"--time", "2000-13-01T00:00:00"}, "--time: expected YYYY-MM-DDTHH:MM:SS, got '2000-13-01T00:00:00'"},
        {{"--time", "noon"}, "--time: expected YYYY-MM-DDTHH:MM:SS, got 'noon'"},
        {{"--env", "BLASTER"}, "--env: expected NAME=VALUE, got 'BLASTER'"},
        {{"--env", "=A220"}, "--env: expected NAME=VALUE, got '=A220'"},
        {{"--fm-driver", "yes"}, "--fm-driver: expected on or off, got 'yes'"},
        {{"--voice-driver", "maybe"}, "--voice-driver: expected on or off, got 'maybe'"},
        {{"--fm-vector", "0x7F"}, "--fm-vector: expected 0x80..0xBF, got '0x7F'"},
        {{"--fm-vector", "0xC0"}, "--fm-vector: expected 0x80..0xBF, got '0xC0'"},
        {{"--fm-vector", "192"}, "--fm-vector: expected 0x80..0xBF, got '192'"},
        {{"--fm-vector", "0x8G"}, "--fm-vector: expected 0x80..0xBF, got '0x8G'"},
        {{"--free-memory", "-1"}, "--free-memory: expected paragraphs, got '-1'"},
        {{"--free-memory", "many"}, "--free-memory: expected paragraphs, got 'many'"},
        {{"--free-memory", "4294967296"}, "--free-memory: expected paragraphs, got '4294967296'"},
        {{"--max-ms", "-5"}, "--max-ms: expected milliseconds, got '-5'"},
        {{"--max-ms", ""}, "--max-ms: expected milliseconds, got ''"},
        {{"--max-ms", "18446744073709551616"}, "--max-ms: expected milliseconds, got '18446744073709551616'"},
        {{"--audio-out", ""}, "--audio-out: needs a file name"},
        {{"--audio-out", "/no/such/directory/a.wav"}, "--audio-out: cannot write '/no/such/directory/a.wav'"},
        {{"--record", "/no/such/directory/x.zrec"}, "--record: cannot write '/no/such/directory/x.zrec'"},
        {{"--replay", ""}, "--replay: needs a journal"},
        {{"--opl", "opl3"}, "--opl: expected woody, nuked, satoh, ken or lean, got 'opl3'"},
        {{"--opl="}, "--opl: expected woody, nuked, satoh, ken or lean, got ''"},
        {{"--fm-vector", "1", "--bogus"}, "--fm-vector: expected 0x80..0xBF, got '1'"},
        {{"--bogus", "1", "--fm-vector", "1"}, "unknown option --bogus"},
        {{"--dir", "/no/such/directory", "--fm-vector", "1"}, "--dir: no directory '/no/such/directory'"},
        {{"--bogus", "1", "--help"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(run(c.args), 1);
        // Standard error may hold more than the message, so its first line alone is compared. The
        // empty check keeps a silent run from indexing an empty vector; it then fails as ""
        // against the expected text.
        EXPECT_EQ(lines(err).empty() ? "" : lines(err)[0], "zeltox-headless: " + c.message) << err;
    }
    // Help before a fault is help.
    EXPECT_EQ(run({"--help", "--bogus"}), 0);
    EXPECT_EQ(run({"-h"}), 0);
}

TEST_F(HeadlessRunner, GoodOptionValuesAreTaken) {
    // The accepted side of the limits: 0xBF is the top vector, and 128 and 0x80 are both the
    // bottom one, in decimal and hex. "BLASTER=" has an empty value but still has its equals sign,
    // unlike the refused "BLASTER". Both spellings, "--opt value" and "--opt=value", appear.
    const std::vector<std::vector<std::string>> cases = {
        {"--fm-vector", "0xBF"},           {"--fm-vector", "128"}, {"--fm-vector=0x80"},   {"--fm-driver", "off"},
        {"--time", "1999-12-31T23:59:59"}, {"--env", "BLASTER="},  {"--free-memory", "0"}, {"--max-ms", "100000"},
        {"--dir", dir + "/data"},          {"--opl", "nuked"},     {"--opl=ken"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        // No script: the run ends at the first input read.
        EXPECT_EQ(run(args), 3) << err;
    }
}

TEST_F(HeadlessRunner, BadScriptLineIsNamedAndNothingRuns) {
    put("s.txt", "move 10 10\n# fine\nclick 1 2 9\nup\n");
    EXPECT_EQ(run({"--script", file("s.txt"), "--trace", file("trace.txt"), "--console", file("console.txt")}), 1);
    EXPECT_NE(err.find("s.txt:3:"), std::string::npos) << err;
    // The missing trace and console files show that the whole script is checked before the outputs
    // are created.
    EXPECT_FALSE(std::filesystem::exists(file("trace.txt")));
    EXPECT_FALSE(std::filesystem::exists(file("console.txt")));
}

TEST_F(HeadlessRunner, UsedUpScriptEndsWithStatus3AndWritesFiles) {
    put("s.txt", "wait 40\n");
    EXPECT_EQ(run({"--dir", file("data"), "--script", file("s.txt"), "--trace", file("trace.txt"), "--console",
                   file("console.txt")}),
              3);
    const std::vector<std::string> trace = lines(slurp(file("trace.txt")));
    ASSERT_FALSE(trace.empty());
    // Lines are "T event ...", in time order, and the game reached graphics.
    bool graphics = false;
    // Starts below zero so that a first event at time 0 passes.
    long last = -1;
    for (const std::string& line : trace) {
        // stol reads the leading number and stops at the space after it; a line that does not
        // start with a number throws and fails the test.
        const long t = std::stol(line);
        // Equal times are allowed, since several events can fall in the same instant.
        EXPECT_GE(t, last) << line;
        last = t;
        if (line.find(" mode 19") != std::string::npos) graphics = true;
    }
    EXPECT_TRUE(graphics);
    // The console file has one line for each of the 25 text rows, blank rows included, so the
    // count does not depend on what was printed.
    EXPECT_EQ(lines(slurp(file("console.txt"))).size(), 25u);
}

TEST_F(HeadlessRunner, PassingMaxMsEndsWithStatus4AndWritesFiles) {
    put("s.txt", "wait 3000\n");
    // The wait of 3000 ms cannot finish within 1000, so the time limit ends the run before the
    // script is used up: 4, not 3.
    EXPECT_EQ(run({"--script", file("s.txt"), "--max-ms", "1000", "--trace", file("trace.txt")}), 4);
    EXPECT_TRUE(std::filesystem::exists(file("trace.txt")));
    // With room for the wait the same script is used up instead.
    EXPECT_EQ(run({"--script", file("s.txt"), "--max-ms", "10000"}), 3);
}

TEST_F(HeadlessRunner, GameThatEndsItselfGivesStatus0) {
    // The title's quit button, the high-score screen's leave button, then
    // the farewell picture.
    std::string script;
    // One spot serves every screen on the way out. Twenty clicks are more than the three screens
    // need, so the script does not run dry first, which would give status 3 instead of 0.
    for (int i = 0; i < 20; ++i) script += "click 250 170\n";
    put("s.txt", script);
    EXPECT_EQ(run({"--script", file("s.txt"), "--trace", file("trace.txt"), "--console", file("console.txt")}), 0);
    const std::vector<std::string> trace = lines(slurp(file("trace.txt")));
    ASSERT_FALSE(trace.empty());
    // Mode 3 is the 80x25 text mode; as the last event it shows that the game left graphics before
    // it ended.
    EXPECT_NE(trace.back().find(" mode 3"), std::string::npos) << trace.back();
    const std::vector<std::string> console = lines(slurp(file("console.txt")));
    ASSERT_EQ(console.size(), 25u);
    EXPECT_FALSE(console[0].empty());
}

TEST_F(HeadlessRunner, EnvironmentReachesTheGame) {
    // Only with BLASTER (and no FM driver) does the start-up write its text
    // notice and wait for a key, which the empty script cannot give.
    EXPECT_EQ(run({"--fm-driver", "off", "--console", file("without.txt")}), 3);
    // Both runs end with 3, so the status cannot tell them apart; the console files do.
    EXPECT_EQ(run({"--fm-driver", "off", "--env", "BLASTER=A220 I5 D1", "--console", file("with.txt")}), 3);
    // 25 newlines and nothing else: every row is blank, without even trailing spaces.
    EXPECT_EQ(slurp(file("without.txt")), std::string(25, '\n'));
    const std::vector<std::string> with = lines(slurp(file("with.txt")));
    ASSERT_EQ(with.size(), 25u);
    EXPECT_FALSE(with[0].empty());
}

TEST_F(HeadlessRunner, ShotHoldsPageMemoryOfFilesFromTheDataDirectory) {
    // The title copies its picture to the display; with no sprite sheet
    // nothing is drawn over it, so the first shot is the picture itself.
    std::string picture(64000, '\0');
    // As 7 is odd, any 256 pixels in a row have different values, and a row starts 192 further on
    // than the one above (320 x 7 = 2240, which is 192 modulo 256). A picture shifted by a pixel
    // or by one row would therefore not match.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7) % 256);
    put("data/ZARORI9.PIC", picture);
    put("s.txt", "shot title\n");
    EXPECT_EQ(
        run({"--dir", file("data"), "--script", file("s.txt"), "--shots", file("shots"), "--trace", file("trace.txt")}),
        3);
    // The newline in the pattern makes the file name end there, so a longer name would not match.
    EXPECT_NE(slurp(file("trace.txt")).find(" open ZARORI9.PIC\n"), std::string::npos);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels, palette;
    ASSERT_TRUE(png_read_indexed(file("shots/title.png").c_str(), &w, &h, &pixels, &palette));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Compares the colour indices stored in the PNG, not the colours they stand for, so the
    // palette read above plays no part in the result.
    EXPECT_EQ(std::string(pixels.begin(), pixels.end()), picture);
}

}  // namespace
