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
#include "platform/journal/journal.h"
#include "platform/mouse_driver.h"
#include "platform/opl_core.h"
#include "platform/program.h"
#include "platform/web/web.h"
#include "platform/window/machine.h"

// Asyncify unwinds the game's stack here and rewinds it when the timer
// fires or input wakes it (input defers the wake past its own handler);
// while the page is hidden the wake waits for it to show (pause.cpp).
// A timer that has fired is not cleared: the title wakes so fifty times a
// second.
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
            if (timer) clearTimeout(timer);
            Module.zeltoxWake = null;
            wake_up();
        };
        var timer = setTimeout(function() {
            timer = 0;
            finish();
        }, ms);
        Module.zeltoxWake = function() { Promise.resolve().then(finish); };
    });
});

// The program has ended: the game's stack stays suspended for good, the
// page keeps what it shows, and nothing runs any more.
EM_JS(void, web_halt, (), { Asyncify.handleSleep(function(wake_up){}); });

[[noreturn]] void program_exit(int status) {
    // Recording (?record), the journal is made whole and the page offers it.
    const bool journaled = journal_recording();
    journal_end(status);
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
            if ($1 && Module.zeltoxJournalDone) Module.zeltoxJournalDone();
        },
        status, journaled ? 1 : 0);
    for (;;) web_halt();
}

namespace {

// The core named by ?opl=NAME in the page's address, as --opl names it for
// the window; the default without one or for a name of no core.
OplCore page_opl_core() {
    constexpr int NAME_CHARS = 16;
    char name[NAME_CHARS] = {};
    for (int i = 0; i + 1 < NAME_CHARS; ++i) {
        const int c = EM_ASM_INT(
            {
                var v = new URLSearchParams(globalThis.location ? globalThis.location.search : "").get("opl") || "";
                return $0 < v.length ? v.charCodeAt($0) % 128 : 0;
            },
            i);
        if (c == 0) break;
        name[i] = static_cast<char>(c);
    }
    OplCore core = OPL_CORE_DEFAULT;
    opl_core_from_name(name, &core);
    return core;
}

}  // namespace

int main() {
    console_screen_clear(window_machine.console);
    window_machine.mouse_cx = MOUSE_CENTRE_CX;
    window_machine.mouse_dy = MOUSE_CENTRE_DY;
    vga_default_dac(&window_machine.dac[0][0]);
    file_layers_set("/play", "/data");
    web_window_open();
    web_pause_watch();
    web_audio_open(page_opl_core());  // without Web Audio the game plays silently, as without a card
    // The runtime's start and the game's are two tasks of the browser's
    // main thread rather than one long one.
    web_wait_event(0);
    // ?record journals the session as zeltox --record does.
    const bool recording = EM_ASM_INT({ return new URLSearchParams(location.search).has('record') ? 1 : 0; }) != 0;
    web_files_open(recording);
    if (recording) {
        std::string why;
        if (!journal_record_start(WEB_JOURNAL_PATH, "web", &why)) std::fprintf(stderr, "zeltox: %s\n", why.c_str());
    }
    game_main();
    program_exit(0);
}
