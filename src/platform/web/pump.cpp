// The event pump of the page: html5 callbacks turn browser input into
// driver and key-buffer state while the game sleeps; every platform call
// that polls or waits comes here, presents at most once a frame, and
// sleeps without spinning.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "platform/common/key_text.h"
#include "platform/web/web.h"
#include "platform/window/keymap.h"
#include "platform/window/machine.h"
#include "platform/window/poll_pacer.h"

namespace {

// Sleep of a spinning poll when nothing waits to be presented. What the
// game looks at meanwhile changes only with input, which ends the sleep at
// once, with a driver's status and with the time of day's second, whose
// next changes end it too; the limit holds only where nothing else does.
constexpr int64_t IDLE_WAIT_US = 1000000;
// The step of an idle sleep where the next status change cannot be told,
// and for a while after input: a player soon acts again, and the page's
// tests count the game's input reads to see that it waits.
constexpr int64_t IDLE_STEP_US = 50000;
constexpr int64_t AFTER_INPUT_US = 1000000;

PollPacer pacer;
int64_t next_check_us = 0;
bool force_present = true;
bool input_pending = false;
int64_t last_sleep_us = 0;
int64_t pump_now_us = 0;
int64_t input_at_us = -AFTER_INPUT_US;  // when the pump last took input
uint32_t input_reads = 0;

void push_code(int code) { sdl_key_push(code); }

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    // Fullscreen keys are the page's (a browser grants fullscreen only in
    // its own handler); they never reach the game.
    if (std::strcmp(e->key, "F11") == 0 || (e->altKey && std::strcmp(e->key, "Enter") == 0)) return EM_TRUE;
    web_input_arrived();
    // Ctrl with a letter gives its control code, as the BIOS does.
    if (e->ctrlKey && !e->altKey && std::strncmp(e->code, "Key", 3) == 0 && e->code[3] >= 'A' && e->code[3] <= 'Z' &&
        e->code[4] == '\0') {
        sdl_key_push(e->code[3] - 'A' + 1);
        return EM_TRUE;
    }
    if (e->ctrlKey || e->metaKey) return EM_FALSE;  // the browser's own shortcuts
    if (utf8_single_char(e->key)) {
        push_utf8_text(e->key, push_code);
        return EM_TRUE;
    }
    const int host = host_key_of_name(e->key);
    if (host < 0) return EM_FALSE;
    const KeyCode code = key_code_for(host, true);
    if (code.code < 0) return EM_FALSE;
    if (code.extended)
        sdl_key_push_extended(code.code);
    else
        sdl_key_push(code.code);
    return EM_TRUE;
}

// Mouse, pen and touch alike, from pointer events: a finger down is the
// left button, and its press lands where it touches. Only the first finger
// counts; a pointer the browser cancels (a gesture it took) lets go. The
// mouse's own presses are the page's, not the browser's (no selection, no
// middle-button scrolling); the audio is let run on them before this.
EM_JS(void, watch_pointer, (), {
    var on = function(e) {
        if (!e.isPrimary) return;
        Module._zeltox_pointer(e.clientX, e.clientY, e.type == 'pointercancel' ? 0 : e.buttons);
    };
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        window.addEventListener(type, on);
    });
    var own = function(e) { e.preventDefault(); };
    window.addEventListener('mousedown', own);
    window.addEventListener('mouseup', own);
});

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
    web_window_layout();
    return EM_FALSE;
}

}  // namespace

// A pointer event: the driver's position through the window's transform,
// and the buttons (the browser's mask is the driver's: 1 left, 2 right,
// 4 middle) with the position they changed at.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltox_pointer(double client_x, double client_y, int buttons) {
    web_input_arrived();
    const bool inside = web_window_mouse_at(client_x, client_y);
    // A press over the bars is none (the gate), a release always is one.
    const uint16_t mask = window_machine.press_gate.update(static_cast<uint16_t>(buttons & 7), inside);
    window_machine.buttons.push(mask, window_machine.mouse_cx, window_machine.mouse_dy);
}

void web_input_arrived() {
    input_pending = true;
    EM_ASM({
        if (Module.zeltoxWake) Module.zeltoxWake();
    });
}

void web_window_open() {
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(win, nullptr, EM_FALSE, on_key_down);
    watch_pointer();
    emscripten_set_resize_callback(win, nullptr, EM_FALSE, on_resize);
    web_window_layout();
}

// The game's clock stands while the page is hidden.
int64_t sdl_now_us() { return static_cast<int64_t>((emscripten_get_now() - web_hidden_ms()) * 1000.0); }

bool sdl_pump() {
    web_audio_tick();
    const bool input = input_pending;
    input_pending = false;
    pump_now_us = sdl_now_us();
    if (input) input_at_us = pump_now_us;
    if (pump_now_us >= next_check_us) {
        const bool presented = sdl_window_present(force_present);
        force_present = false;
        next_check_us = presented ? pump_now_us + WEB_FRAME_US : pump_now_us + WEB_FRAME_US / 2;
        if (presented) pump_now_us = sdl_now_us();
    }
    return input;
}

int64_t web_pump_now_us() { return pump_now_us; }

int64_t web_next_present_us() { return next_check_us; }

int64_t web_last_sleep_us() { return last_sleep_us; }

namespace {

bool wait_until(int64_t until) {
    const int64_t left = until - sdl_now_us();
    web_wait_event(static_cast<int>(left > 1000 ? (left + 999) / 1000 : 1));
    last_sleep_us = sdl_now_us();
    return sdl_pump();
}

}  // namespace

bool sdl_wait(int64_t max_us) {
    const int64_t now = sdl_now_us();
    const int64_t until = now + max_us;
    const int64_t check = next_check_us > now + 1000 ? next_check_us : now + 1000;
    return wait_until(until < check ? until : check);
}

bool sdl_wait_idle(int64_t max_us) {
    if (sdl_window_changed()) return sdl_wait(max_us);
    const int64_t now = sdl_now_us();
    if (now - input_at_us < AFTER_INPUT_US) max_us = std::min(max_us, IDLE_STEP_US);
    const int64_t left = std::min({max_us, web_audio_quiet_us(IDLE_STEP_US), web_time_of_day_quiet_us()});
    return wait_until(now + left);
}

void sdl_input_poll() {
    ++input_reads;
    const bool input = sdl_pump();
    const bool woken = pacer.begin(pump_now_us, input) && sdl_wait_idle(IDLE_WAIT_US);
    pacer.end(pump_now_us, woken);
}

void sdl_delay_seen() { pacer.delay_seen(); }

// For the page's tests: how many input reads the game has made.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t zeltox_input_reads() { return input_reads; }
