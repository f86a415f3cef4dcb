// The forged high-score table is the one the game's clear button writes,
// so a first run looks the same as a freshly cleared table.
#include <gtest/gtest.h>

#include "app/highscore.h"
#include "forge_output.h"
#include "platform/headless/headless.h"

TEST(ForgeScores, EqualTheTableTheGameResetsTo) {
    forge_test::TempDir dir;
    headless_reset();
    headless_set_dir(dir.path().c_str());
    highscores = HighScoreTable{};
    highscore_reset();
    const forge_test::Bytes written = forge_test::read_file(dir.file("QUENDA.DAT"));
    ASSERT_EQ(written.size(), 209u);
    EXPECT_EQ(forge_test::forged("QUENDA.DAT"), written);
}
