// The windowed machine's file writes: a save the disk refuses leaves the old
// file and names the file on standard error, since the game itself shows
// nothing; a save that succeeds prints nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

class SdlDosWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_scratch_dir("zeltox-sdl-dos");
        ASSERT_FALSE(dir_.empty());
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);  // the windowed game works in the current directory
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::permissions(dir_ + "/VIDUVI.LEV", std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::filesystem::path old_cwd_;
};

TEST_F(SdlDosWrite, RefusedWriteKeepsTheFileAndSaysSo) {
    const std::vector<uint8_t> old(20250, 0x5A), fresh(20250, 0x11);
    write_bytes(dir_ + "/VIDUVI.LEV", old);
    ASSERT_EQ(::chmod((dir_ + "/VIDUVI.LEV").c_str(), 0444), 0);
    testing::internal::CaptureStderr();
    const bool written = dos_write_file("VIDUVI.LEV", fresh.data(), static_cast<int32_t>(fresh.size()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(said, "zeltox: could not write VIDUVI.LEV in .\n");  // the user directory, here the current one
    EXPECT_EQ(read_bytes(dir_ + "/VIDUVI.LEV"), old);
}

TEST_F(SdlDosWrite, WriteThatSucceedsSaysNothing) {
    const std::vector<uint8_t> fresh(20250, 0x11);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(dos_write_file("VIDUVI.LEV", fresh.data(), static_cast<int32_t>(fresh.size())));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_bytes(dir_ + "/VIDUVI.LEV"), fresh);
}

}  // namespace
