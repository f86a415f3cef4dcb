// The on-screen keyboard: while the game reads the keyboard (the name for
// the high-score table) the page focuses a text field, which raises a
// phone's or a tablet's keyboard, and feeds what is typed into it to the
// key buffer; once the game reads the mouse again the field goes. A
// hardware key's press reaches the game as before (pump.cpp) and, taken
// there, never types into the field, so nothing arrives twice.
#include <emscripten.h>

#include <cstdint>

#include "platform/common/key_text.h"
#include "platform/window/machine.h"
#include "platform/web/web.h"

namespace {

constexpr int BACKSPACE = 8;

bool wanted = false;

// Phone keyboards compose words and correct them: the field's text is
// compared with what was sent, and the difference goes out as backspaces
// for the characters taken back and the new characters after them. A tap
// while the field is wanted but has lost the focus gives it back (a phone
// raises its keyboard only for a focus that a touch gave).
EM_JS(void, keys_field, (int raise), {
    var field = document.getElementById('keys');
    if (!field) return;
    if (!field.zeltoxWatched) {
        field.zeltoxWatched = true;
        field.zeltoxSent = "";
        field.addEventListener('input', function() {
            var now = Array.from(field.value), sent = Array.from(field.zeltoxSent), same = 0;
            while (same < now.length && same < sent.length && now[same] == sent[same]) same++;
            for (var i = same; i < sent.length; i++) Module._zeltox_key_code(8);
            for (var i = same; i < now.length; i++) Module._zeltox_key_char(now[i].codePointAt(0));
            field.zeltoxSent = field.value;
        });
        window.addEventListener('pointerdown', function() {
            if (field.style.display == 'block' && document.activeElement != field) field.focus();
        });
    }
    if (raise) {
        field.value = "";
        field.zeltoxSent = "";
        field.style.display = 'block';
        field.focus();
    } else {
        field.blur();
        field.style.display = 'none';
        if (Module.canvas) Module.canvas.focus();
    }
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_key_char(uint32_t code_point) {
    const int code = code_page_code(code_point);
    if (code < 0) return;
    web_input_arrived();
    sdl_key_push(code);
}

extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_key_code(int code) {
    if (code != BACKSPACE) return;
    web_input_arrived();
    sdl_key_push(code);
}

void sdl_keys_wanted(bool keys) {
    if (keys == wanted) return;
    wanted = keys;
    keys_field(keys ? 1 : 0);
}
