// The game as a page: the data set is preloaded into /data, the player's
// files live in /play, kept in the browser's IndexedDB (pre.js mounts and
// syncs it), and the end of the program leaves the text screen on the
// page, as DOS would.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/default_dac.h"
#include "platform/common/file_layers.h"
#include "platform/common/text_dump.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"
#include "platform/web/web.h"
#include "platform/window/machine.h"

// Asyncify unwinds the game's stack here and rewinds it when the timer
// fires or input wakes it (input defers the wake past its own handler);
// while the page is hidden the wake waits for it to show (pause.cpp).
EM_JS(void, web_wait_event, (int ms), {
    Asyncify.handleSleep(function(wake_up) {
        var done = false;
        var finish = function() {
            if (done) return;
            if (Module.zeltoxHidden) {
                Module.zeltoxHeld = finish;
                return;
            }
            done = true;
            clearTimeout(timer);
            Module.zeltoxWake = null;
            wake_up();
        };
        var timer = setTimeout(finish, ms);
        Module.zeltoxWake = function() { Promise.resolve().then(finish); };
    });
});

// The program has ended: the game's stack stays suspended for good, the
// page keeps what it shows, and nothing runs any more.
EM_JS(void, web_halt, (), { Asyncify.handleSleep(function(wake_up){}); });

[[noreturn]] void program_exit(int status) {
    sdl_window_present(true);
    if (window_machine.mode == VGA_MODE_TEXT) {
        const std::string text = text_screen_dump(&window_machine.console.text[0][0], CONSOLE_COLUMNS, CONSOLE_ROWS);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    EM_ASM(
        {
            Module.zeltoxExitStatus = $0;
            if (Module.zeltoxEnded) Module.zeltoxEnded($0);
        },
        status);
    for (;;) web_halt();
}

int main() {
    console_screen_clear(window_machine.console);
    window_machine.mouse_cx = MOUSE_CENTRE_CX;
    window_machine.mouse_dy = MOUSE_CENTRE_DY;
    vga_default_dac(&window_machine.dac[0][0]);
    file_layers_set("/play", "/data");
    web_window_open();
    web_pause_watch();
    web_audio_open();  // without Web Audio the game plays silently, as without a card
    // The runtime's start and the game's are two tasks of the browser's
    // main thread rather than one long one.
    web_wait_event(0);
    game_main();
    program_exit(0);
}
