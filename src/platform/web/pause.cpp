// A hidden page (another tab in front, the window minimised) holds the
// game: its sleeps end only once the page shows again, the time it was
// hidden is left out of the game's clocks, and the sound is suspended
// meanwhile. A browser would otherwise run a background tab's timers once
// a second, and a bonus countdown would run on behind the other tab.
#include <emscripten.h>

#include "platform/web/web.h"

namespace {

double hidden_ms = 0;

// While hidden, a sleep that ends (web_wait_event) leaves its wake-up in
// Module.zeltoxHeld; the page's showing again calls it.
EM_JS(void, watch_visibility, (), {
    var hidden_at = 0, sound_was_on = false;
    var hide = function() {
        Module.zeltoxHidden = true;
        hidden_at = performance.now();
        var ctx = Module.zeltoxAudio;
        sound_was_on = !!ctx && ctx.state == 'running';
        if (sound_was_on) ctx.suspend();
    };
    var show = function() {
        Module.zeltoxHidden = false;
        Module._zeltox_hidden_for(performance.now() - hidden_at);
        if (sound_was_on) Module.zeltoxAudio.resume();
        var held = Module.zeltoxHeld;
        Module.zeltoxHeld = null;
        if (held) held();
    };
    Module.zeltoxHidden = false;
    if (document.hidden) hide();
    document.addEventListener('visibilitychange', function() {
        if (document.hidden && !Module.zeltoxHidden) hide();
        else if (!document.hidden && Module.zeltoxHidden) show();
    });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_hidden_for(double ms) {
    if (ms > 0) hidden_ms += ms;
}

double web_hidden_ms() { return hidden_ms; }

void web_pause_watch() { watch_visibility(); }
