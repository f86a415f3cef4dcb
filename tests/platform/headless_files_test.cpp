// DOS services of the headless machine: environment, files, memory.
#include <filesystem>
#include <set>

#include "platform/audio/sound_stand_in.h"
#include "platform/dos.h"
#include "platform/headless_fixture.h"

namespace {

using HeadlessDos = HeadlessFixture;

// Drives the DOS services of the headless machine: environment, files in the scratch directory,
// segmented memory with its vector table, and the paragraph pool. The fixture resets the machine
// before each test; headless_ calls and write() then prepare it, and dos_ calls do the work.
// Results are checked in return values, on the disk and in the trace. The trace is compared as one
// whole string, so an extra, lost or reordered line fails a test.
TEST_F(HeadlessDos, EnvironmentHoldsOnlyWhatWasGiven) {
    EXPECT_EQ(dos_getenv("BLASTER"), nullptr);
    EXPECT_EQ(dos_getenv("PATH"), nullptr);  // the host's is not seen
    headless_set_env("BLASTER", "A220 I5 D1");
    headless_set_env("EMPTY", "");
    ASSERT_NE(dos_getenv("BLASTER"), nullptr);
    EXPECT_STREQ(dos_getenv("BLASTER"), "A220 I5 D1");
    EXPECT_STREQ(dos_getenv("EMPTY"), "");
    // Variable names are case-sensitive, unlike file names.
    EXPECT_EQ(dos_getenv("blaster"), nullptr);
    headless_set_env("BLASTER", "A240");
    EXPECT_STREQ(dos_getenv("BLASTER"), "A240");
}

TEST_F(HeadlessDos, ReadsFilesOfTheFilesDirectory) {
    write("Z88.FNT", "0123456789");
    const int h = dos_open_read("Z88.FNT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_file_length(h), 10);
    char buf[16] = {};
    EXPECT_EQ(dos_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Asking for 16 bytes with 6 left returns the short count and puts them at the start of the
    // buffer; reaching the end is no error.
    EXPECT_EQ(dos_read(h, buf, 16), 6);  // the rest, then nothing
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(dos_read(h, buf, 16), 0);
    EXPECT_EQ(dos_read(h, buf, -5), 0);
    dos_close(h);
    EXPECT_EQ(dos_read(h, buf, 4), 0);  // closed handles read nothing
    EXPECT_EQ(dos_file_length(h), 0);
    // Closing a handle twice, or one that was never given out, must do nothing. The two opens
    // below would show a handle table upset by it.
    dos_close(h);
    dos_close(-1);
    dos_close(99);
    // Two files open at once get their own handles.
    write("A.PIC", "a");
    const int a = dos_open_read("A.PIC");
    const int b = dos_open_read("Z88.FNT");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(dos_file_length(a), 1);
    EXPECT_EQ(dos_file_length(b), 10);
    dos_close(a);
    dos_close(b);
}

TEST_F(HeadlessDos, RefusesEverythingButPlainNames) {
    write("OK.DAT", "x");
    std::filesystem::create_directory(path("SUB"));
    write("SUB/IN.DAT", "x");
    // SUB/IN.DAT really exists, so its refusal is due to the name and not to a missing file. The
    // last entry has no separator, yet its leading dots are enough to refuse it.
    const char* refused[] = {"SUB/IN.DAT", "../OK.DAT", "..", "SUB\\IN.DAT", "", "/etc/hostname", "SUB", "..OK.DAT"};
    std::string expected_trace;
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dos_open_read(name), -1);
        // File calls take no virtual time, so each line starts with 0. The name is traced just as
        // it was passed.
        expected_trace += "0 missing " + std::string(name) + "\n";
        EXPECT_FALSE(dos_write_file(name, "y", 1));
    }
    EXPECT_EQ(dos_open_read(nullptr), -1);
    // A null name is traced as an empty one, which leaves the blank after "missing" at the end of
    // the line.
    expected_trace += "0 missing \n";
    EXPECT_EQ(headless_trace(), expected_trace);  // refused writes trace nothing
    EXPECT_EQ(read("SUB/IN.DAT"), "x");
    EXPECT_TRUE(std::filesystem::is_directory(path("SUB")));
}

TEST_F(HeadlessDos, WritesReplaceWholeFilesOrNothing) {
    // The old file is longer than the new one, so writing over it without truncation would leave
    // some of its 209 bytes behind.
    write("QUENDA.DAT", std::string(209, 'o'));
    ASSERT_TRUE(dos_write_file("QUENDA.DAT", "new", 3));
    EXPECT_EQ(read("QUENDA.DAT"), "new");
    // A null buffer is accepted when the length is 0; with a length of 4 below it is refused.
    ASSERT_TRUE(dos_write_file("EMPTY.DAT", nullptr, 0));
    EXPECT_TRUE(std::filesystem::exists(path("EMPTY.DAT")));
    EXPECT_EQ(read("EMPTY.DAT"), "");
    EXPECT_FALSE(dos_write_file("NEG.DAT", "x", -1));
    EXPECT_FALSE(dos_write_file("NULL.DAT", nullptr, 4));
    // A target that cannot be replaced (a directory) keeps what it was.
    std::filesystem::create_directory(path("VIDUVI.LEV"));
    write("VIDUVI.LEV/inside", "keep");
    EXPECT_FALSE(dos_write_file("VIDUVI.LEV", "data", 4));
    EXPECT_EQ(read("VIDUVI.LEV/inside"), "keep");
    // Nothing but the files themselves is left in the directory.
    std::set<std::string> names;
    // Listing the directory catches leftovers that no check by name would find, such as a
    // temporary file or a NEG.DAT from a refused write.
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"QUENDA.DAT", "EMPTY.DAT", "VIDUVI.LEV"}));
    EXPECT_EQ(headless_trace(), "0 write QUENDA.DAT 3\n0 write EMPTY.DAT 0\n");
    // A files directory that does not exist takes no writes.
    headless_set_dir(path("gone").c_str());
    EXPECT_FALSE(dos_write_file("QUENDA.DAT", "x", 1));
    EXPECT_EQ(dos_open_read("QUENDA.DAT"), -1);
}

TEST_F(HeadlessDos, MemoryIsAddressedBySegmentAndOffsetAndWraps) {
    headless_set_fm_driver(false, 0x80);  // its vector is the only one set
    *dos_memory(0x1234, 0x0005) = 0xAB;
    // Both pairs give 0x12345: 0x12340 + 0x0005 and 0x10000 + 0x2345.
    EXPECT_EQ(dos_peek(0x1000, 0x2345), 0xAB);  // the same linear address
    // 0xFFFF0 + 0x10 is 0x100000, one past the last byte of the megabyte, and wraps to 0. The next
    // line's 0x10FFEF wraps to 0xFFEF in the same way.
    EXPECT_EQ(dos_memory(0xFFFF, 0x0010), dos_memory(0, 0));
    EXPECT_EQ(dos_memory(0xFFFF, 0xFFFF), dos_memory(0, 0xFFEF));
    for (int n = 0; n < 256; ++n) ASSERT_EQ(dos_get_vector(static_cast<uint8_t>(n)), 0u);
    dos_set_vector(0x80, 0xC000, 0x1234);
    // The segment is in the upper 16 bits and the offset in the lower. Each vector takes four
    // bytes, so number 0x80 lies at 0x200, where the peeks below look.
    EXPECT_EQ(dos_get_vector(0x80), 0xC0001234u);
    // The table is ordinary memory: offset first, little-endian.
    EXPECT_EQ(dos_peek(0, 0x200), 0x34);
    EXPECT_EQ(dos_peek(0, 0x201), 0x12);
    EXPECT_EQ(dos_peek(0, 0x202), 0x00);
    EXPECT_EQ(dos_peek(0, 0x203), 0xC0);
    headless_reset();
    EXPECT_EQ(dos_get_vector(0x81), 0u);
    EXPECT_EQ(dos_get_vector(0x80) >> 16, FM_DRIVER_SEGMENT) << "the FM driver is resident again";
}

TEST_F(HeadlessDos, PoolSizeIsConfigurableAndStaysInsideTheMemory) {
    uint16_t seg = 0;
    // A refused request must take nothing from the pool, or the full-size one after it would fail.
    EXPECT_FALSE(dos_alloc(static_cast<uint16_t>(HEADLESS_DEFAULT_FREE_PARAGRAPHS + 1), &seg));
    EXPECT_TRUE(dos_alloc(static_cast<uint16_t>(HEADLESS_DEFAULT_FREE_PARAGRAPHS), &seg));
    headless_set_free_memory(0);
    EXPECT_FALSE(dos_alloc(1, &seg));
    // The oversized request is cut to the paragraphs between the pool's start and the end of the
    // megabyte. Setting the size also starts the pool afresh: the block below begins at the pool's
    // first segment although an earlier one was never freed.
    headless_set_free_memory(0xFFFFFFFFu);
    const uint32_t room = 0x10000u - HEADLESS_POOL_SEGMENT;
    ASSERT_TRUE(dos_alloc(static_cast<uint16_t>(room), &seg));
    EXPECT_EQ(seg, HEADLESS_POOL_SEGMENT);
    EXPECT_FALSE(dos_alloc(1, &seg));
}

}  // namespace
