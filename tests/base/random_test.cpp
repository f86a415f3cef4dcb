// The random source: ranges, seeding from the clock, scaling by the high
// end of the generator's value.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/random.h"
#include "support/machine_fixture.h"

namespace {

class RandomTest : public MachineTest {};

// Each call continues the generator's sequence; callers that need repeatable values seed it first.
std::vector<int> draws(int16_t n, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random_below(n));
    return out;
}

TEST_F(RandomTest, ResultsStayBelowN) {
    struct Case {
        int16_t n;
        // Up to n = 1000 every possible value has to appear. For 32767, 20000 even draws would
        // give about 15000 different values, so 12000 leaves a margin.
        size_t least_distinct;  // of 20000 draws
    } cases[] = {{1, 1}, {2, 2}, {6, 6}, {71, 71}, {1000, 1000}, {32767, 12000}};
    seed_random_with(1234);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int v : draws(c.n, 20000)) {
            ASSERT_GE(v, 0) << c.n;
            ASSERT_LT(v, c.n) << c.n;
            seen.insert(v);
        }
        EXPECT_GE(seen.size(), c.least_distinct) << c.n;
    }
}

TEST_F(RandomTest, TitleTilesAreOneTo71) {
    seed_random_with(7);
    std::set<int> seen;
    // random_below(71) gives 0 to 70, and adding 1 moves that to 1 to 71.
    for (int i = 0; i < 5000; ++i) seen.insert(random_below(71) + 1);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 71);
    EXPECT_EQ(seen.size(), 71u);
}

TEST_F(RandomTest, SmallRangesScaleTheSameValue) {
    // n x r / 32768: halving n halves the result, so ranges nest.
    for (uint16_t seed : {0, 1, 99, 4242, 65535}) {
        // Seeding again before each range makes draw i use the same r in all three lists. With r =
        // 20000 the results are 1, 2 and 39 for n = 2, 4 and 64, and 2 / 2 = 1 and 39 / 16 = 2.
        seed_random_with(seed);
        const std::vector<int> by2 = draws(2, 200);
        seed_random_with(seed);
        const std::vector<int> by4 = draws(4, 200);
        seed_random_with(seed);
        const std::vector<int> by64 = draws(64, 200);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(by4[i] / 2, by2[i]) << seed << " " << i;
            ASSERT_EQ(by64[i] / 16, by4[i]) << seed << " " << i;
        }
    }
}

TEST_F(RandomTest, SeedComesFromTheLow16BitsOfTheCalendar) {
    auto sequence_at = [](int64_t epoch) {
        headless_reset();
        headless_set_start_time(epoch);
        seed_random();
        return draws(32767, 20);
    };
    const int64_t t = 946728000;  // 2000-01-01 12:00:00
    // Adding 65536 leaves the low 16 bits at 60480, so the sequence repeats; adding 1 makes them
    // 60481.
    EXPECT_EQ(sequence_at(t), sequence_at(t + 65536));
    EXPECT_NE(sequence_at(t), sequence_at(t + 1));
    seed_random_with(static_cast<uint16_t>(t & 0xFFFF));
    const std::vector<int> direct = draws(32767, 20);
    EXPECT_EQ(sequence_at(t), direct);
}

}  // namespace
