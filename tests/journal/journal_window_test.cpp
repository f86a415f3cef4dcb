// A session played in the real window under Xvfb with xdotool and recorded
// there replays headless to the same end: the same exit, the same high-score
// file with the same score and name, the same farewell screen.
#include <gtest/gtest.h>

#include "journal_support.h"
#include "support/file_bytes.h"

namespace {

#ifdef ZELTOX_GAME_BIN

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(JournalWindow, AWindowSessionReplaysHeadlessToTheSameEnd) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    e2e::Sandbox box;
    const std::string data = box.dir() + "/data", user = box.dir() + "/user", journal = box.dir() + "/window.zrec";
    ASSERT_TRUE(journal_test::forge_one_level(data));
    const std::string clicks = journal_test::level0_solution();
    std::string solution;  // "X Y;X Y"
    for (size_t at = 0; (at = clicks.find("click ", at)) != std::string::npos;) {
        const size_t end = clicks.find('\n', at);
        if (!solution.empty()) solution += ';';
        solution += clicks.substr(at + 6, end - at - 6);
        at = end;
    }
    const std::string out = box.dir() + "/window-out.txt";
    const std::string command = std::string(ZELTOX_JOURNAL_TEST_DIR) + "/window_session.sh " + ZELTOX_GAME_BIN + " " +
                                data + " " + user + " " + journal + " " + out + " '" + solution + "'";
    const int raw = std::system(command.c_str());
    const int window_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ASSERT_EQ(window_status, 0) << e2e::slurp(out + ".err");
    const Bytes table = read_bytes(user + "/QUENDA.DAT");
    ASSERT_EQ(table.size(), 209u) << "the window session did not reach the high-score table";
    ASSERT_NE(std::string(table.begin(), table.end()).find("ZELTOX"), std::string::npos);

    const Journal j = journal_test::parse_or_fail(read_bytes(journal));
    EXPECT_EQ(j.backend, "sdl");
    EXPECT_TRUE(j.ended);

    const std::string replay_dir = box.dir() + "/replay";
    std::filesystem::create_directory(replay_dir);
    const e2e::ProgramRun replayed = e2e::run_program(
        ZELTOX_HEADLESS_BIN, {"--dir", replay_dir, "--replay", journal, "--console", box.dir() + "/console.txt"}, {},
        box.dir());
    EXPECT_EQ(replayed.status, window_status) << replayed.err;
    EXPECT_EQ(read_bytes(replay_dir + "/QUENDA.DAT"), table);
    // The window leaves the text screen in the terminal; the runner in its
    // console file. Both end on the farewell line with the name.
    const std::string console = e2e::slurp(box.dir() + "/console.txt");
    const std::string window_text = e2e::slurp(out);
    EXPECT_NE(console.find("ZELTOX"), std::string::npos) << console;
    EXPECT_NE(window_text.find("ZELTOX"), std::string::npos) << window_text;
}

#endif

}  // namespace
