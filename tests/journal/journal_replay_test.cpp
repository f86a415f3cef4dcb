// Record and replay with the headless runner: a replay gives the same
// trace, text screen and files byte for byte, without the data files;
// idle waits fold into one entry; a replay that goes another way, a
// journal of another version and a damaged one are told apart.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <regex>

#include "journal_support.h"
#include "platform/journal/journal_format.h"
#include "support/file_bytes.h"

namespace {

using e2e::Bytes;
using journal_test::parse_or_fail;
using journal_test::session_script;

// Runs the headless program as a separate process, first recording a scripted session in the
// sandbox and then replaying the journal in a directory of its own. SetUp prepares the level data
// and the empty replay directory, but the journal file exists only once a test has called
// record(). Tests of refusals change the recorded bytes on disk between the two runs. The outcome
// is judged by exit status, error text and the files left behind: 1 stands for a damaged journal
// or bad options, 5 for a replay that could not be carried through.
class JournalReplay : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its level data.
        ASSERT_TRUE(journal_test::forge_one_level(box_.dir() + "/data"));
        std::filesystem::create_directory(box_.dir() + "/replay");
        journal_ = box_.dir() + "/session.zrec";
    }

    // Replays journal into the empty directory replay/; its trace and
    // text screen land in replay-trace.txt and replay-console.txt.
    e2e::ProgramRun replay(const std::string& journal, const std::vector<std::string>& more = {}) const {
        // The replay writes its trace and text screen under names of their own, so the recording's
        // output stays there for comparison.
        std::vector<std::string> args = {
            "--dir",   box_.dir() + "/replay",           "--replay",  journal,
            "--trace", box_.dir() + "/replay-trace.txt", "--console", box_.dir() + "/replay-console.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return e2e::run_program(ZELTOX_HEADLESS_BIN, args, {}, box_.dir());
    }

    e2e::RunResult record(const std::string& script, const std::string& journal) const {
        return box_.run(script, {"--record", journal});
    }

    e2e::Sandbox box_;
    std::string journal_;
};

TEST_F(JournalReplay, ReplayGivesTheSameTraceScreenAndFilesWithoutTheDataFiles) {
    const e2e::RunResult recorded = record(session_script(), journal_);
    ASSERT_EQ(recorded.status, 0) << recorded.errors;
    // These two checks make sure the session got far enough to save a file and to leave level 0.
    // Without them, two equally short traces would also pass as equal.
    ASSERT_NE(recorded.trace.find("write QUENDA.DAT 209"), std::string::npos) << e2e::tail(recorded.trace);
    ASSERT_NE(recorded.trace.find("open ZARORI8.PIC"), std::string::npos) << "level 0 was not solved";

    const e2e::ProgramRun replayed = replay(journal_);
    EXPECT_EQ(replayed.status, recorded.status) << replayed.err;
    EXPECT_EQ(e2e::slurp(box_.dir() + "/replay-trace.txt"), recorded.trace);
    EXPECT_EQ(e2e::slurp(box_.dir() + "/replay-console.txt"), recorded.console);
    EXPECT_EQ(read_bytes(box_.dir() + "/replay/QUENDA.DAT"), box_.get("QUENDA.DAT"));
    EXPECT_FALSE(std::filesystem::exists(box_.dir() + "/replay/ZARORI1.PIC")) << "only what the game wrote";
}

TEST_F(JournalReplay, HeaderNamesTheVersionAndTheDataFilesDigests) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    const Journal j = parse_or_fail(read_bytes(journal_));
    EXPECT_EQ(j.format_version, JOURNAL_FORMAT_VERSION);
    EXPECT_EQ(j.game_version, journal_game_version());
    EXPECT_EQ(j.backend, "headless");
    EXPECT_TRUE(j.ended);
    // Without this flag the test would pass when the header does not list the file at all, as the
    // checks in the loop would then never run.
    bool found = false;
    for (const JournalDataFile& f : j.data_files) {
        if (f.name != "VIDUVI.LEV") continue;
        const Bytes set = box_.get("VIDUVI.LEV");
        EXPECT_EQ(f.size, set.size());
        // The digest is worked out again from the file in the sandbox, so the header has to
        // describe the data the session really used.
        EXPECT_EQ(f.digest, journal_digest(set.data(), set.size()));
        found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_GE(j.data_files.size(), 20u);
}

// Half an hour of a still mouse on a click-wait is one run: the journal
// grows by a few bytes of count, not by the 1.8 million polls. (Without the
// music driver: a piece that ends and starts again is news.)
TEST_F(JournalReplay, IdleWaitsFoldIntoOneEntry) {
    const std::string short_journal = box_.dir() + "/short.zrec";
    ASSERT_EQ(box_.run(session_script(5000), {"--record", short_journal, "--fm-driver", "off"}).status, 0);
    // The long session is recorded last, so that trace.txt in the sandbox belongs to it when the
    // replay's trace is compared at the end.
    ASSERT_EQ(box_.run(session_script(1800000), {"--record", journal_, "--fm-driver", "off"}).status, 0);
    const Bytes a = read_bytes(short_journal), b = read_bytes(journal_);
    // The long wait is 360 times the short one, yet only 256 more bytes are allowed. Unfolded
    // polls would go far beyond that.
    EXPECT_LE(b.size(), a.size() + 256) << a.size() << " bytes for 5 s, " << b.size() << " for 30 min";
    const Journal j = parse_or_fail(b);
    // call_count includes the calls that runs stand for, while entries holds each run once, so the
    // two numbers together show the folding.
    EXPECT_GT(j.call_count, 1800000u);
    EXPECT_LT(j.entries.size(), 20000u);
    const e2e::ProgramRun replayed = replay(journal_);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(e2e::slurp(box_.dir() + "/replay-trace.txt"), e2e::slurp(box_.dir() + "/trace.txt"));
}

TEST_F(JournalReplay, ADifferentAnswerStopsTheReplayWithStatusFive) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    Bytes bytes = read_bytes(journal_);
    // Take back the first click (the title's play button): the game waits
    // on where the journal goes on to the fade.
    const Journal j = parse_or_fail(bytes);
    // Looks for the first mouse answer whose lowest button bit is set. The index is tested before
    // the entry is read, so a journal without a click ends the search at entries.size() and fails
    // the assertion below.
    size_t first = 0;
    while (first < j.entries.size() &&
           !(j.entries[first].call == JOURNAL_MOUSE_READ && (j.entries[first].answer[0] & 1)))
        ++first;
    ASSERT_LT(first, j.entries.size());
    // One press can be read several times in a row. Clearing only the first answer would leave the
    // click in the next one, so all mouse entries up to the next other call are changed.
    for (size_t i = first; i < j.entries.size() && j.entries[i].call == JOURNAL_MOUSE_READ; ++i) {
        // An entry starts with its kind, the size of its arguments, here 0, and the size of its
        // answer. The answer's first byte, the low byte of the buttons, is therefore at offset 3.
        // The file keeps its length, so the offsets from the parsed journal stay valid.
        ASSERT_EQ(bytes[j.entries[i].offset + 2], 6) << "a mouse answer is six bytes";
        bytes[j.entries[i].offset + 3] = 0;  // buttons up
    }
    write_bytes(journal_, bytes);
    const e2e::ProgramRun r = replay(journal_);
    EXPECT_EQ(r.status, JOURNAL_MISMATCH_STATUS);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("replay stopped at journal entry [0-9]+: expected [a-z_]+\\(.*\\), "
                                                    "the game called [a-z_]+\\(.*\\)")))
        << r.err;
}

TEST_F(JournalReplay, AJournalOfAnotherVersionIsRefused) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    Bytes bytes = read_bytes(journal_);
    const std::string ours = journal_game_version();
    // Eight bytes of magic and two each for format and flags put the version's length at 12 and
    // its text at 13.
    ASSERT_EQ(bytes[12], ours.size());  // after magic, format and flags
    // Every character changes but the length does not, so the rest of the header stays where it is
    // and only the version is wrong. For example, 1.9 would become 998.
    for (size_t i = 0; i < ours.size(); ++i) bytes[13 + i] = ours[i] == '9' ? '8' : '9';
    write_bytes(journal_, bytes);
    const e2e::ProgramRun r = replay(journal_);
    EXPECT_EQ(r.status, JOURNAL_MISMATCH_STATUS);
    EXPECT_NE(r.err.find("not replayed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("this is zeltox " + ours), std::string::npos) << r.err;
}

TEST_F(JournalReplay, DamagedAndCutOffJournalsAreToldApart) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    const Bytes good = read_bytes(journal_);
    const Journal j = parse_or_fail(good);
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
        const char* message;
    };
    // An entry's offset is a boundary between entries. Cutting exactly there leaves a journal that
    // parses but has no end, while two bytes further the end entry is broken and the whole journal
    // counts as damaged.
    const size_t end_at = j.entries.back().offset;
    const size_t middle = j.entries[j.entries.size() / 2].offset;
    const Case cases[] = {
        {"not a journal", Bytes(good.begin() + 8, good.end()), 1, "damaged journal: byte 0: not a Zeltox journal"},
        {"cut inside an entry", Bytes(good.begin(), good.begin() + static_cast<long>(end_at) + 2), 1,
         "damaged journal: byte"},
        {"empty", Bytes{}, 1, "damaged journal"},
        // Without its end the replay plays what there is, then says so.
        {"cut off half way", Bytes(good.begin(), good.begin() + static_cast<long>(middle)), 5,
         "the journal ends here (the recording was cut off), the game called"},
        {"cut off just before the end", Bytes(good.begin(), good.begin() + static_cast<long>(end_at)), 5,
         "the journal ends here (the recording was cut off), the game ended (status 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = box_.dir() + "/damaged.zrec";
        write_bytes(path, c.bytes);
        const e2e::ProgramRun r = replay(path);
        // A damaged journal gives status 1. One that is merely cut off is played as far as it goes
        // and gives 5, even when the game itself ended with status 0.
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

Bytes varint(uint64_t v) {
    Bytes b;
    for (; v >= 0x80; v >>= 7) b.push_back(static_cast<uint8_t>(v | 0x80));
    b.push_back(static_cast<uint8_t>(v));
    return b;
}

// A run of the recorded journal made to repeat count times: more than a
// recording can hold is a damaged journal, named at the run's byte, before
// anything plays. (--max-ms: a replay that did go on ends within seconds.)
TEST_F(JournalReplay, ARunLongerThanARecordingCanHoldIsDamage) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    const Bytes good = read_bytes(journal_);
    const Journal j = parse_or_fail(good);
    // The longest run: the still mouse of the play screen's click-wait,
    // which the game polls for as long as the answers stay the same.
    size_t at = 0;
    for (size_t i = 0; i < j.entries.size(); ++i)
        if (j.entries[i].call == JOURNAL_TAG_RUN && j.entries[i].repeat_count > j.entries[at].repeat_count) at = i;
    uint64_t period_ms = 0;
    for (size_t k = at - j.entries[at].repeat_period; k < at; ++k)
        period_ms += journal_call_ms(j.entries[k].call, j.entries[k].args.data(), j.entries[k].args.size(),
                                     j.entries[k].answer.data(), j.entries[k].answer.size());
    ASSERT_EQ(j.entries[at].call, JOURNAL_TAG_RUN);
    ASSERT_GT(period_ms, 0u);
    const JournalEntry& run = j.entries[at];
    const size_t length = 1 + varint(run.repeat_period).size() + varint(run.repeat_count).size();
    struct Case {
        const char* name;
        uint64_t count;
        const char* message;
    } cases[] = {
        {"2^40 repeats", 1ull << 40, "a run longer than a recording can be"},
        {"a week and a cycle", JOURNAL_MAX_MS / period_ms + 1, "a run that lasts longer than a recording can (7 days)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(good.begin(), good.begin() + static_cast<long>(run.offset));
        bytes.push_back(JOURNAL_TAG_RUN);
        for (uint64_t v : {static_cast<uint64_t>(run.repeat_period), c.count}) {
            const Bytes n = varint(v);
            bytes.insert(bytes.end(), n.begin(), n.end());
        }
        bytes.insert(bytes.end(), good.begin() + static_cast<long>(run.offset + length), good.end());
        write_bytes(journal_, bytes);
        const e2e::ProgramRun r = replay(journal_, {"--max-ms", "600000"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("damaged journal: byte " + std::to_string(run.offset) + ": " + c.message),
                  std::string::npos)
            << r.err;
    }
}

// The end entry holds the status the session ended with; any other is not
// passed through as the replay's own. (A script that runs out on the play
// screen: the replay ends at the end entry, with its status.)
TEST_F(JournalReplay, AnEndStatusTheGameNeverEndsWithIsDamage) {
    ASSERT_EQ(record("click 150 165\nclick 200 180\nclick 1 1\n", journal_).status, 3);
    const Bytes good = read_bytes(journal_);
    ASSERT_EQ(replay(journal_).status, 3);
    const size_t end_at = parse_or_fail(good).entries.back().offset;
    ASSERT_EQ(good.size(), end_at + 7) << "tag, no arguments, four bytes of status";
    for (uint32_t status : {1u, 134u, 256u}) {
        SCOPED_TRACE(status);
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i) bytes[end_at + 3 + i] = static_cast<uint8_t>(status >> (8 * i));
        write_bytes(journal_, bytes);
        const e2e::ProgramRun r = replay(journal_);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("damaged journal: byte " + std::to_string(end_at) + ": an end with status " +
                             std::to_string(status) + ", which the game never ends with"),
                  std::string::npos)
            << r.err;
    }
}

// Memory: the replay holds the file and the contents read, not a copy of
// every entry; a file larger than a recording writes, or a device that
// never ends, is refused with a message and never read whole. (A child's peak
// counts the test's own memory it was forked with: the files are written
// in pieces, and the test's peak is allowed for.)
TEST_F(JournalReplay, AReplaysMemoryIsTheFilesAndHugeFilesAreRefused) {
    ASSERT_EQ(record(session_script(), journal_).status, 0);
    const Bytes good = read_bytes(journal_);
    const Bytes header(good.begin(), good.begin() + static_cast<long>(parse_or_fail(good).entries_at));
    // Key polls answering in turn, so no two in a row fold into a run.
    const std::string big = box_.dir() + "/big.zrec";
    auto write_polls = [&](size_t bytes) {
        FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(header.data(), 1, header.size(), f);
        Bytes piece;
        for (int i = 0; i < 8192; ++i) piece.insert(piece.end(), {JOURNAL_KEY_WAITING, 0, 1, static_cast<uint8_t>(i % 2)});
        for (size_t n = 0; n < bytes; n += piece.size()) std::fwrite(piece.data(), 1, piece.size(), f);
        std::fclose(f);
    };
    auto own_peak_kb = [] {
        struct rusage self {};
        getrusage(RUSAGE_SELF, &self);
        return self.ru_maxrss;
    };
    write_polls(48u << 20);  // 12.6 million entries
    const e2e::ProgramRun many = replay(big);
    EXPECT_EQ(many.status, JOURNAL_MISMATCH_STATUS) << many.err;
    EXPECT_NE(many.err.find("replay stopped at journal entry 1: expected key_waiting()"), std::string::npos)
        << many.err;
    EXPECT_LT(many.max_rss_kb, own_peak_kb() + (48 + 64) * 1024) << "KiB at most";

    write_polls(100u << 20);
    const e2e::ProgramRun huge = replay(big);
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.err.find("cannot read the journal " + big + ": " + big + " is larger than 67108864 bytes"),
              std::string::npos)
        << huge.err;
    EXPECT_LT(huge.max_rss_kb, own_peak_kb() + (64 + 64) * 1024) << "KiB at most";
    std::filesystem::remove(big);

    const e2e::ProgramRun zero = replay("/dev/zero");
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("cannot read the journal /dev/zero"), std::string::npos) << zero.err;
    EXPECT_LT(zero.max_rss_kb, own_peak_kb() + 64 * 1024) << "KiB at most";
}

// The recording's sound: with --audio-out the replay writes the WAV the
// recorded run wrote, byte for byte, whatever its own driver options.
TEST_F(JournalReplay, AReplayWithAudioOutWritesTheRecordedRunsWav) {
    const std::string recorded_wav = box_.dir() + "/recorded.wav";
    ASSERT_EQ(box_.run(session_script(), {"--record", journal_, "--audio-out", recorded_wav}).status, 0);
    const Bytes wav = read_bytes(recorded_wav);
    ASSERT_GT(wav.size(), 44u + 4 * 49716u);
    EXPECT_TRUE(std::any_of(wav.begin() + 44, wav.end(), [](uint8_t b) { return b != 0; })) << "the session sounds";
    const std::vector<std::vector<std::string>> options = {{}, {"--fm-driver", "off", "--voice-driver", "off"}};
    for (const std::vector<std::string>& more : options) {
        SCOPED_TRACE(more.empty() ? "as recorded" : "drivers off");
        const std::string replayed_wav = box_.dir() + "/replayed.wav";
        std::vector<std::string> args = {"--audio-out", replayed_wav};
        args.insert(args.end(), more.begin(), more.end());
        const e2e::ProgramRun r = replay(journal_, args);
        EXPECT_EQ(r.status, 0) << r.err;
        const Bytes again = read_bytes(replayed_wav);
        EXPECT_EQ(again.size(), wav.size());
        EXPECT_TRUE(again == wav) << "the replay's WAV differs from the recorded run's";
    }
}

TEST_F(JournalReplay, HelpNamesRecordAndReplay) {
    const e2e::ProgramRun r = e2e::run_program(ZELTOX_HEADLESS_BIN, {"--help"}, {}, box_.dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("[--record FILE.zrec | --replay FILE.zrec]"), std::string::npos) << r.out;
}

TEST_F(JournalReplay, OptionsThatDoNotGoTogetherAreRefused) {
    const std::string script = box_.dir() + "/s.txt";
    // The script is a real file, so the refusal comes from the pair of options and not from a
    // missing script.
    write_bytes(script, Bytes{'u', 'p', '\n'});
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Nothing has been recorded in this test, so journal_ names a file that does not exist. The
    // first two cases still expect the message about the options, which means that the pair must
    // be refused before the journal is read.
    const Case cases[] = {
        {{"--replay", journal_, "--script", script}, "--replay and --script exclude each other"},
        {{"--replay", journal_, "--record", box_.dir() + "/x.zrec"}, "--replay and --record exclude each other"},
        {{"--record", box_.dir() + "/no/such/dir/x.zrec"}, "--record: cannot write"},
        {{"--replay", box_.dir() + "/missing.zrec"}, "cannot read the journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const e2e::ProgramRun r = e2e::run_program(ZELTOX_HEADLESS_BIN, c.args, {}, box_.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
