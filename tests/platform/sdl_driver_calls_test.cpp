// The window's sound card (sdl/audio.cpp on SDL's dummy audio driver)
// answers the shared sequence of driver calls as the page and the headless
// machine do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_host.h"
#include "platform/settings/player_files.h"
#include "platform/window/machine.h"
#include "support/driver_call_table.h"

TEST(DriverCallsWindow, AnswersTheSharedTable) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_settings = Settings{};
    ASSERT_TRUE(sdl_audio_open()) << "SDL's dummy audio driver could not open a device";
    driver_table::run_calls();
    sdl_audio_close();
}
