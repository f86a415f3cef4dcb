// The windowed game: opens the window, runs the game, and leaves the text
// screen the game wrote last in the terminal, as DOS would.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/program.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/text_dump.h"

namespace {

// A signal ends the program at once; the backend writes no files, so
// there is nothing to finish.
void on_signal(int sig) { _exit(128 + sig); }

}  // namespace

[[noreturn]] void program_exit(int status) {
    const std::string text =
        sdl.mode == VGA_MODE_TEXT ? text_screen_dump(&sdl.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS) : std::string();
    sdl_audio_close();
    sdl_window_close();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

int main() {
    std::memset(sdl.text, ' ', sizeof sdl.text);
    sdl.cursor_col = 1;
    sdl.cursor_row = 1;
    sdl.mouse_cx = 320;
    sdl.mouse_dy = 100;
    sdl_default_dac(sdl.dac);

    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (!sdl_window_open()) {
        std::fprintf(stderr, "zeltox: cannot open the window\n");
        return 1;
    }
    sdl_audio_open();  // without a device the game plays silently, as without a card
    game_main();
    program_exit(0);
}
