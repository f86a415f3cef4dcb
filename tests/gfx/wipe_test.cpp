// The row copy and the wipe from the middle.
#include <gtest/gtest.h>

#include "gfx/wipe.h"
#include "support/machine_fixture.h"

namespace {

// Checks copy_row and wipe_from_middle against a known picture. SetUp fills buffer 1 with values
// from 1 to 253 and clears buffer 0, so a nonzero display pixel shows that something was copied.
// The wipes are also timed on the headless clock and must take exactly 100 pauses.
class WipeTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        vga_set_mode(VGA_MODE_GRAPHICS);
        // The period of 253 does not divide the row width of 320, so no two rows are alike: row 0
        // starts with 1, row 1 with 1 + 320 % 253 = 68.
        for (int i = 0; i < SCREEN_SIZE; ++i) buffer(1)[i] = static_cast<uint8_t>(1 + i % 253);
        fill_buffer(0, 0);
    }
};

TEST_F(WipeTest, CopyRowCopiesOneRowOnly) {
    struct Case {
        int16_t row;
        bool copies;
    } cases[] = {{0, true}, {99, true}, {199, true}, {-1, false}, {200, false}, {-32768, false}};
    for (const Case& c : cases) {
        fill_buffer(0, 0);
        copy_row(1, c.row);
        int changed = 0;
        for (int i = 0; i < SCREEN_SIZE; ++i) changed += display()[i] != 0;
        EXPECT_EQ(changed, c.copies ? 320 : 0) << c.row;
        if (c.copies) {
            EXPECT_EQ(0, std::memcmp(display() + c.row * 320, buffer(1) + c.row * 320, 320));
        }
    }
}

TEST_F(WipeTest, WipeBringsEveryRowWithOnePausePerPair) {
    const uint64_t t0 = headless_now_ms();
    wipe_from_middle(1);
    EXPECT_EQ(headless_now_ms() - t0, 100u * WIPE_DELAY_MS);
    EXPECT_EQ(0, std::memcmp(display(), buffer(1), SCREEN_SIZE));
}

TEST_F(WipeTest, WipeOfTheDisplayChangesNothingButStillPauses) {
    // Neighbouring rows differ here too, row 1 starting with 2240 % 256 = 192, so a misplaced row
    // would show.
    for (int i = 0; i < SCREEN_SIZE; ++i) display()[i] = static_cast<uint8_t>(i * 7);
    const Bytes before(display(), display() + SCREEN_SIZE);
    for (BufferId id : {BufferId(0), BufferId(5)}) {
        const uint64_t t0 = headless_now_ms();
        wipe_from_middle(id);
        EXPECT_EQ(headless_now_ms() - t0, 100u * WIPE_DELAY_MS);
        EXPECT_EQ(Bytes(display(), display() + SCREEN_SIZE), before);
    }
}

}  // namespace
