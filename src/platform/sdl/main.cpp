// The windowed game: opens the window, runs the game, and leaves the text
// screen the game wrote last in the terminal, as DOS would.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/common/default_dac.h"
#include "platform/common/text_dump.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"
#include "platform/sdl/machine.h"

namespace {

// A signal ends the program at once; the backend writes no files, so
// there is nothing to finish.
void on_signal(int sig) { _exit(128 + sig); }

}  // namespace

[[noreturn]] void program_exit(int status) {
    const std::string text = sdl.mode == VGA_MODE_TEXT
                                 ? text_screen_dump(&sdl.console.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS)
                                 : std::string();
    sdl_window_close();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

int main() {
    console_screen_clear(sdl.console);
    sdl.mouse_cx = MOUSE_CENTRE_CX;
    sdl.mouse_dy = MOUSE_CENTRE_DY;
    vga_default_dac(&sdl.dac[0][0]);

    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (!sdl_window_open()) {
        std::fprintf(stderr, "zeltox: cannot open the window\n");
        return 1;
    }
    game_main();
    program_exit(0);
}
