// The page's sound glue (web/audio.cpp, built natively on the window half)
// answers the shared sequence of driver calls as the window and the
// headless machine do.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/opl_core.h"
#include "support/driver_call_table.h"

void web_audio_open(OplCore core);

// What the page's glue needs of the rest of the page: Web Audio there, a
// clock and a wait that never run in this sequence.
int web_glue_audio_start(int) { return 1; }
int64_t sdl_now_us() { return 0; }
bool sdl_wait(int64_t) { return false; }

TEST(DriverCallsPage, AnswersTheSharedTable) {
    web_audio_open(OPL_CORE_DEFAULT);
    driver_table::run_calls();
}
