// Shared set-up for the headless machine's tests: a fresh machine and a
// scratch directory per test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/headless.h"
#include "support/scratch_dir.h"

// Resets the machine and points its files and shots at a new scratch directory before each test,
// then deletes the directory; path, write and read let tests handle files there without the DOS
// calls.
class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        dir = make_scratch_dir("zeltox-hl");
        // A fatal failure here skips the test body, which would otherwise build paths from the
        // root directory.
        ASSERT_FALSE(dir.empty());
        headless_set_dir(dir.c_str());
        headless_set_shots_dir(dir.c_str());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string read(const std::string& name) const {
        // A missing file reads as an empty string, so tests that need the difference ask for
        // existence too.
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string dir;
};
