// The headless machine answers the shared sequence of driver calls as the
// window and the page do, and traces exactly the calls a driver took.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/headless/headless.h"
#include "support/driver_call_table.h"

TEST(DriverCallsHeadless, AnswersTheSharedTableAndTracesTheCallsADriverTook) {
    headless_reset();
    headless_set_fm_driver(true, driver_table::FM_VECTOR);
    headless_set_voice_driver(true);
    driver_table::run_calls();

    int fm_rows = 0, voice_rows = 0;
    for (const driver_table::Call& c : driver_table::CALLS) {
        fm_rows += c.way == driver_table::FM && c.target == driver_table::FM_VECTOR;
        voice_rows += c.way == driver_table::VOICE;
    }
    int fm_lines = 0, voice_lines = 0;
    std::istringstream trace(headless_trace());
    for (std::string line; std::getline(trace, line);) {
        fm_lines += line.find(" fm ") != std::string::npos;
        voice_lines += line.find(" voice ") != std::string::npos;
    }
    EXPECT_EQ(fm_lines, fm_rows);  // nothing resident on the other vector: no line
    EXPECT_EQ(voice_lines, voice_rows);
}
