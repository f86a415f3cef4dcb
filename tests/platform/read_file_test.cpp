// The one reader of whole files: a regular file up to its caller's cap,
// read whole across its 64 KiB chunks; anything else refused with the name
// and the reason, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/read_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory for the files that read_regular_file is tried on. One test
// writes regular files of sizes around the cap and the chunk size and compares bytes or the error
// text. The other offers things that are not regular files and expects an immediate refusal with
// the reason.
class ReadFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_scratch_dir("zeltox-read-file");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed cleanup cannot turn into a
        // test failure.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

TEST_F(ReadFile, ARegularFileIsReadWholeUpToTheCap) {
    struct Case {
        size_t size, cap;
        bool ok;
    } cases[] = {
        {0, 10, true},          {1, 1, true},    {65536, 65536, true},  {65537, 200000, true},
        {200000, 200000, true}, {11, 10, false}, {65537, 65536, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cap " + std::to_string(c.cap));
        const std::string path = dir_ + "/f";
        std::vector<uint8_t> want(c.size);
        // The i * 7 part repeats every 256 bytes and so looks alike in each chunk. Adding i /
        // 65536 sets them apart: byte 0 is 1 and byte 65536 is 2, so a chunk read twice shows.
        for (size_t i = 0; i < c.size; ++i) want[i] = static_cast<uint8_t>(i * 7 + i / 65536 + 1);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(want.data()), static_cast<std::streamsize>(want.size()));
        // The old contents must be replaced, not added to; the empty file has to leave an empty
        // vector.
        std::vector<uint8_t> got = {9, 9};
        std::string error;
        EXPECT_EQ(read_regular_file(path, c.cap, &got, &error), c.ok);
        if (c.ok)
            EXPECT_EQ(got, want);
        else
            EXPECT_EQ(error, path + " is larger than " + std::to_string(c.cap) + " bytes");
    }
}

TEST_F(ReadFile, WhatIsNoRegularFileIsRefusedWithoutWaitingOnIt) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path, error;
    } cases[] = {
        {dir_ + "/missing", "cannot open " + dir_ + "/missing: No such file or directory"},
        {dir_, dir_ + " is not a regular file (a directory)"},
        {fifo, fifo + " is not a regular file (a FIFO)"},  // no writer: a blocking open waits for ever
        {"/dev/zero", "/dev/zero is not a regular file (a character device)"},  // endless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> got;
        std::string error;
        EXPECT_FALSE(read_regular_file(c.path, 1 << 20, &got, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(got.empty());
    }
}

}  // namespace
