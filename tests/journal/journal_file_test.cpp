// The journal file read back: a small journal made here parses to what was
// written, its runs expand to the calls they stand for, and every kind of
// damage (or a cut anywhere) is an error naming its byte, never a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include "platform/journal/journal.h"
#include "platform/journal/journal_format.h"

namespace {

using journal_codec::Bytes;
using journal_codec::cat;
using journal_codec::encode;
using journal_codec::le16;
using journal_codec::le32;

// Smallest good start of a journal: magic, format version, a 16-bit 0, game version, backend, then
// a count of one data file with its name, size and digest. The tests add entries to it and use its
// size as the offset of the first one.
Bytes header(const std::string& version = journal_game_version()) {
    JournalBytes h;
    h.raw(JOURNAL_MAGIC, sizeof JOURNAL_MAGIC);
    h.u16(JOURNAL_FORMAT_VERSION);
    h.u16(0);
    h.str8(version);
    h.str8("headless");
    h.u16(1);
    h.str8("VIDUVI.LEV");
    h.u32(20250);
    h.u64(0x0123456789ABCDEFull);
    return h.bytes;
}

Bytes blob(const Bytes& contents) {
    // compressBound gives the largest size the packed data can need. compress2 then sets n to the
    // size really used, and only those n bytes go into the entry.
    uLongf n = compressBound(static_cast<uLong>(contents.size()));
    Bytes packed(n);
    compress2(packed.data(), &n, contents.data(), static_cast<uLong>(contents.size()), 9);
    JournalBytes b;
    b.u8(JOURNAL_TAG_BLOB);
    // The unpacked size comes before the method and the packed size after it, so the parser can
    // compare what it unpacks with what was promised.
    b.varint(contents.size());
    b.u8(JOURNAL_BLOB_DEFLATED);
    b.varint(n);
    b.raw(packed.data(), n);
    return b.bytes;
}

// Stands for the last period entries repeated count more times; the entries themselves come before
// it and are not counted in it. After a mouse read and a peek, run(2, 1000) adds 2000 calls to
// those two.
Bytes run(uint32_t period, uint64_t count) {
    JournalBytes b;
    b.u8(JOURNAL_TAG_RUN);
    b.varint(period);
    b.varint(count);
    return b.bytes;
}

// A mouse read has no arguments and an answer of three 16-bit numbers; the last is fixed at 100
// because no test depends on it.
Bytes mouse(uint16_t buttons, uint16_t cx) {
    return encode(JOURNAL_MOUSE_READ, {}, cat(cat(le16(buttons), le16(cx)), le16(100)));
}
Bytes peek() { return encode(JOURNAL_PEEK, cat(le16(0x50), le16(4)), {0, 0}); }
// The length is an argument and there is no answer, the reverse of the end entry, which carries
// its status as an answer.
Bytes delay(uint32_t ms) { return encode(JOURNAL_DELAY, le32(ms), {}); }
// The cast keeps the bit pattern, so a status of -1 is written as four 0xFF bytes and can be
// tested as damage.
Bytes end(int32_t status) { return encode(JOURNAL_END, {}, le32(static_cast<uint32_t>(status))); }

const Bytes CONTENTS(3000, 42);

// An open, a read of 3000 bytes, two polls folded 1000 times, the end.
Bytes session() {
    Bytes b = header();
    b = cat(b, encode(JOURNAL_OPEN, Bytes{'A', '.', 'P', 'I', 'C'}, le32(0)));
    // The contents must come before the read that uses them. The read's answer is the byte count,
    // 3000, followed by the index of the blob, here 0.
    b = cat(b, blob(CONTENTS));
    b = cat(b, encode(JOURNAL_READ, cat(le32(0), le32(3000)), cat(le32(3000), le32(0))));
    b = cat(b, mouse(0, 320));
    b = cat(b, peek());
    b = cat(b, run(2, 1000));
    b = cat(b, mouse(1, 320));
    b = cat(b, encode(JOURNAL_END, {}, le32(0)));
    return b;
}

TEST(JournalFile, ASmallJournalParsesToWhatWasWritten) {
    const Bytes bytes = session();
    Journal j;
    std::string error;
    ASSERT_TRUE(journal_parse(bytes.data(), bytes.size(), &j, &error)) << error;
    EXPECT_EQ(j.game_version, journal_game_version());
    EXPECT_EQ(j.backend, "headless");
    ASSERT_EQ(j.data_files.size(), 1u);
    EXPECT_EQ(j.data_files[0].name, "VIDUVI.LEV");
    EXPECT_EQ(j.data_files[0].size, 20250u);
    EXPECT_EQ(j.data_files[0].digest, 0x0123456789ABCDEFull);
    ASSERT_EQ(j.blobs.size(), 1u);
    EXPECT_EQ(j.blobs[0], CONTENTS);
    EXPECT_TRUE(j.ended);
    // Open, read, mouse, peek, run, mouse and end make seven. The blob is kept in j.blobs and is
    // no entry of its own, which makes the run entry number 4.
    EXPECT_EQ(j.entries.size(), 7u);
    // Open and read, the two polls as written, 1000 more rounds of both, then the last mouse read
    // and the end: 2006.
    EXPECT_EQ(j.call_count, 2u + 2u + 2000u + 2u);  // the run stands for 2000 calls
    EXPECT_EQ(j.entries[4].repeat_period, 2u);
    EXPECT_EQ(j.entries[4].repeat_count, 1000u);
}

TEST(JournalFile, DamageIsAnErrorThatNamesItsByte) {
    const Bytes h = header();
    // The answer names blob 0, but no blob stands before it.
    const Bytes read_without_blob = encode(JOURNAL_READ, cat(le32(0), le32(10)), cat(le32(10), le32(0)));
    Bytes bad_blob = blob(CONTENTS);
    // One byte changed in the middle leaves the tag and sizes readable, so the error must come
    // from the unpacking.
    bad_blob[bad_blob.size() / 2] ^= 0x55;
    Bytes long_varint = h;
    long_varint.push_back(JOURNAL_MOUSE_READ);
    // A 64-bit number needs at most ten bytes of seven bits each. Eleven bytes that all say
    // another follows stand where the argument size belongs.
    long_varint.insert(long_varint.end(), 11, 0xFF);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* expected;
    };
    // The limits count the entries before a run too: two peeks and JOURNAL_MAX_CALLS / 2 rounds of
    // two make two calls too many. A delay of 60000 ms with 20000 repeats lasts about 1.2 billion
    // ms, while a week has 604.8 million.
    const Case cases[] = {
        {"no magic", Bytes(h.begin() + 1, h.end()), "byte 0: not a Zeltox journal"},
        {"header cut", Bytes(h.begin(), h.end() - 3), "the header is cut off"},
        {"unknown entry", cat(h, Bytes{99, 0, 0}), "unknown entry kind 99"},
        {"answer of the wrong size", cat(h, encode(JOURNAL_MOUSE_READ, {}, le16(1))), "an answer of the wrong size"},
        {"arguments of the wrong size", cat(h, encode(JOURNAL_PEEK, le16(1), {0, 0})), "arguments of the wrong size"},
        {"run before any entry", cat(h, run(1, 5)), "a run that repeats no entries before it"},
        {"run longer than the entries", cat(cat(h, mouse(0, 1)), run(2, 5)), "a run that repeats no entries"},
        {"run of nothing", cat(cat(h, mouse(0, 1)), run(1, 0)), "a run that repeats no entries"},
        {"read whose contents are missing", cat(h, read_without_blob), "a read whose contents are not in the journal"},
        {"contents that do not unpack", cat(h, bad_blob), "file contents that do not unpack"},
        {"contents cut off", cat(h, Bytes(bad_blob.begin(), bad_blob.begin() + 20)), "file contents cut off"},
        {"entries after the end", cat(cat(h, encode(JOURNAL_END, {}, le32(0))), mouse(0, 1)),
         "bytes after the end of the session"},
        {"a number of eleven bytes", long_varint, "arguments of the wrong size"},
        // More than a recording can hold: the replay would run for weeks.
        {"a run of 2^40 polls", cat(cat(h, mouse(0, 1)), run(1, 1ull << 40)), "a run longer than a recording can be"},
        {"a run of calls just past the limit", cat(cat(h, cat(peek(), peek())), run(2, JOURNAL_MAX_CALLS / 2)),
         "a run longer than a recording can be"},
        {"a run of delays past a week", cat(cat(h, delay(60000)), run(1, 20000)),
         "a run that lasts longer than a recording can (7 days)"},
        {"one delay past a week", cat(h, delay(0xFFFFFFFFu)), "more time than a recording can hold (7 days)"},
        {"a key read that waited past a week", cat(h, encode(JOURNAL_KEY_READ, {}, cat({13}, le32(0xFFFFFFFFu)))),
         "more time than a recording can hold"},
        // Only the statuses the game ends with.
        {"end status 1", cat(h, end(1)), "an end with status 1, which the game never ends with"},
        {"end status 134", cat(h, end(134)), "an end with status 134,"},
        {"end status 256", cat(h, end(256)), "an end with status 256,"},
        {"end status -1", cat(h, end(-1)), "an end with status -1,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        std::string error;
        EXPECT_FALSE(journal_parse(c.bytes.data(), c.bytes.size(), &j, &error));
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with its byte offset. The offset itself is compared only where the expected text
        // includes it.
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(JournalFile, TheEndHoldsAStatusTheGameEndsWith) {
    // The accepted statuses. 1, 134, 256 and -1 are refused in the damage test, so a new exit
    // status of the game needs both lists looked at.
    for (int32_t status : {0, 3, 4}) {
        SCOPED_TRACE(status);
        const Bytes b = cat(header(), end(status));
        Journal j;
        std::string error;
        EXPECT_TRUE(journal_parse(b.data(), b.size(), &j, &error)) << error;
        EXPECT_TRUE(j.ended);
    }
}

// The limits hold exactly: a week of delays and 2^31 calls are a journal,
// one more millisecond or call is not; the byte named is the entry that
// passes.
TEST(JournalFile, ALimitIsReachedButNotPassed) {
    const Bytes h = header();
    // A week is 604800000 ms and divides evenly by 6, so two delays and a run of four more add up
    // to the limit with no remainder.
    const uint64_t week = JOURNAL_MAX_MS;
    // 6 delays of the week's sixth... then one more millisecond.
    const Bytes a_week = cat(cat(cat(h, delay(static_cast<uint32_t>(week / 6))), delay(static_cast<uint32_t>(week / 6))),
                             run(1, 4));
    Journal j;
    std::string error;
    ASSERT_TRUE(journal_parse(a_week.data(), a_week.size(), &j, &error)) << error;
    EXPECT_EQ(j.replay_ms, week);
    EXPECT_EQ(j.call_count, 6u);
    const Bytes past = cat(a_week, delay(1));
    EXPECT_FALSE(journal_parse(past.data(), past.size(), &j, &error));
    // The added delay starts where the good journal stopped, so its offset equals the size of that
    // journal.
    EXPECT_EQ(error.rfind("byte " + std::to_string(a_week.size()) + ": more time", 0), 0u) << error;

    // Two peeks plus JOURNAL_MAX_CALLS / 2 - 1 further rounds of two come to exactly the limit.
    const Bytes calls = cat(cat(h, cat(peek(), peek())), run(2, JOURNAL_MAX_CALLS / 2 - 1));
    ASSERT_TRUE(journal_parse(calls.data(), calls.size(), &j, &error)) << error;
    // The same Journal was filled by the parses above; an exact count here also shows that a parse
    // starts from nothing and does not add to old results.
    EXPECT_EQ(j.call_count, JOURNAL_MAX_CALLS);
    const Bytes one_more = cat(calls, peek());
    EXPECT_FALSE(journal_parse(one_more.data(), one_more.size(), &j, &error));
    EXPECT_NE(error.find("more calls than a recording can hold"), std::string::npos) << error;
}

// What the recorder writes stays inside the limits: the call that would
// pass one is not noted, the journal ends cut off there (no end entry), and
// it parses. Each case records in a process of its own (the recorder is
// the process's).
TEST(JournalFile, TheRecorderStopsWhereAJournalIsFull) {
    // Six delays of 100000000 ms fit in a week and the seventh would pass it, so six calls are
    // noted. The answers come to about 70 million bytes against a limit of 67108864; for them the
    // calls field is unused and the length is checked instead.
    struct Case {
        const char* name;
        void (*feed)();
        uint64_t calls;      // noted before it stopped
        uint64_t min_bytes;  // the journal at least this long
    } cases[] = {
        {"a week of delays", [] { for (int i = 0; i < 8; ++i) journal_note_delay(100000000); }, 6, 0},
        {"one delay past a week", [] { journal_note_delay(0xFFFFFFFFu); }, 0, 0},
        {"64 MiB of answers",
         [] {
             // The number written over the start makes each value differ from the one before, so
             // equal entries can't be folded into a run and the journal really grows. The length
             // stays 1000.
             std::string value(1000, 'x');
             for (int i = 0; i < 70000; ++i) {
                 const std::string n = std::to_string(i);
                 value.replace(0, n.size(), n);
                 journal_note_getenv("ZELTOX", value.c_str());
             }
         },
         0, JOURNAL_MAX_BYTES - (1u << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is made before the fork, so parent and child use the same one, and the process
        // id keeps test programs running side by side apart.
        const std::string path = testing::TempDir() + "zeltox_full_" + std::to_string(::getpid()) + ".zrec";
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::string error;
            // The child leaves through _exit, which skips the exit handlers and buffers it
            // inherited from the test program. Status 2 makes a failed start visible to the
            // parent, which accepts only 0.
            if (!journal_record_start(path, "headless", &error)) ::_exit(2);
            c.feed();
            // The end is announced as usual, but a recorder that has stopped must not write it;
            // the parent checks this through j.ended.
            journal_end(0);
            ::_exit(0);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // One byte more than the limit, so a file that is too long is read as too long and not
        // quietly cut to the permitted size.
        Bytes bytes(JOURNAL_MAX_BYTES + 1);
        FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
        std::remove(path.c_str());
        Journal j;
        std::string error;
        ASSERT_TRUE(journal_parse(bytes.data(), bytes.size(), &j, &error)) << error;
        EXPECT_FALSE(j.ended) << "a full journal ends as one cut off";
        EXPECT_LE(bytes.size(), JOURNAL_MAX_BYTES);
        EXPECT_GE(bytes.size(), c.min_bytes);
        // A min_bytes of 0 marks the cases with a known number of calls.
        if (c.min_bytes == 0) {
            EXPECT_EQ(j.call_count, c.calls);
        }
    }
}

TEST(JournalFile, AFileLargerThanARecordingWritesIsDamage) {
    Bytes b = header();
    // The padding follows a good header. Since the whole message is compared, the size must be
    // what is reported and not the zero bytes, and the offset named is the first byte past the
    // limit.
    b.resize(JOURNAL_MAX_BYTES + 1, 0);
    Journal j;
    std::string error;
    EXPECT_FALSE(journal_parse(b.data(), b.size(), &j, &error));
    EXPECT_EQ(error, "byte " + std::to_string(JOURNAL_MAX_BYTES) + ": larger than the 64 MiB a recording writes");
}

// A cut anywhere: inside the header or an entry an error, between entries
// a journal that is not ended (the recording was cut off).
TEST(JournalFile, ACutAnywhereIsAnErrorOrAnUnendedJournal) {
    const Bytes full = session();
    const size_t header_size = header().size();
    int unended = 0;
    // The loop tries lengths from 0 to one byte short of the full journal, so the end entry is
    // never complete and no accepted cut may count as ended.
    for (size_t n = 0; n < full.size(); ++n) {
        Journal j;
        std::string error;
        const bool ok = journal_parse(full.data(), n, &j, &error);
        if (n < header_size) {
            EXPECT_FALSE(ok) << n;
        }
        if (ok) {
            EXPECT_FALSE(j.ended) << n;
            ++unended;
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // The good cuts come after the header, open, blob, read, mouse, peek, run and second mouse
    // read. A blob with no read after it yet is therefore accepted.
    EXPECT_EQ(unended, 8) << "after the header and after each of the seven entries (blob included) before the end";
}

// The page keeps file contents as read (it has no zlib).
TEST(JournalFile, StoredContentsAreTakenAsTheyAre) {
    JournalBytes stored;
    stored.u8(JOURNAL_TAG_BLOB);
    // For stored contents the two sizes must be equal, as nothing is unpacked.
    stored.varint(4);
    stored.u8(JOURNAL_BLOB_STORED);
    stored.varint(4);
    stored.raw("ABCD", 4);
    const Bytes good = cat(header(), stored.bytes);
    Journal j;
    std::string error;
    ASSERT_TRUE(journal_parse(good.data(), good.size(), &j, &error)) << error;
    ASSERT_EQ(j.blobs.size(), 1u);
    EXPECT_EQ(j.blobs[0], (Bytes{'A', 'B', 'C', 'D'}));
    Bytes bad = good;
    // Past the header come the tag, the size, the method and then the stored size. Each takes one
    // byte because 4 fits in a single varint byte, which gives offset 3.
    bad[header().size() + 3] = 3;  // stored size 3 of 4
    EXPECT_FALSE(journal_parse(bad.data(), bad.size(), &j, &error));
    EXPECT_NE(error.find("stored file contents of the wrong size"), std::string::npos) << error;
}

// Random damage to a good journal: flipped bytes, cuts and bytes put in.
// Whatever the parser says, it never reads outside the bytes (the
// sanitizers watch) and what it accepts holds together.
TEST(JournalFile, RandomDamageIsReadSafely) {
    const Bytes good = session();
    // A fixed start value repeats the same damage on each run, so a failing trial can be found
    // again.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper 31 bits are used because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint32_t>(state >> 33);
    };
    int refused = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes b = good;
        const int edits = 1 + static_cast<int>(next() % 4);
        // A cut at offset 0 empties the bytes; the check then ends the edits, since next() % 0
        // would be a division by zero.
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const size_t at = next() % b.size();
            switch (next() % 3) {
            case 0: b[at] = static_cast<uint8_t>(next()); break;
            // Everything from this offset on is dropped, so later edits work on the shorter
            // journal.
            case 1: b.resize(at); break;
            default: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(next())); break;
            }
        }
        Journal j;
        std::string error;
        if (!journal_parse(b.data(), b.size(), &j, &error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            continue;
        }
        for (const JournalEntry& e : j.entries) {
            // Bytes 4 to 7 of a read's answer hold the blob index. It must be the marker for no
            // blob or point into j.blobs, or a replay would index past the end.
            if (e.call == JOURNAL_READ && journal_get_u32(e.answer, 4) != JOURNAL_NO_BLOB) {
                EXPECT_LT(journal_get_u32(e.answer, 4), j.blobs.size());
            }
        }
    }
    // A replaced byte can equal the old one and a cut can fall between entries, so some trials
    // pass. The floor makes sure that the error paths were really exercised.
    EXPECT_GT(refused, 1000);
}

TEST(JournalFile, AnotherFormatIsLeftToTheCallerToRefuse) {
    Bytes b = header();
    // The format number follows the eight bytes of magic with its low byte first, so this changes
    // 1 byte of the header and leaves its layout as it was.
    b[8] = 2;  // format 2
    Journal j;
    std::string error;
    // Success here does not mean that the format is known: a caller has to compare format_version
    // before it uses the entries.
    EXPECT_TRUE(journal_parse(b.data(), b.size(), &j, &error)) << error;
    EXPECT_EQ(j.format_version, 2);
    EXPECT_TRUE(j.entries.empty());
}

}  // namespace
