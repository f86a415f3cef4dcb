// The event pump: every platform call that polls or waits comes here. It
// turns window events into driver and key-buffer state, and presents at
// most once per display refresh, only when the picture changed.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/key_text.h"
#include "platform/display.h"
#include "platform/program.h"
#include "platform/sdl/inject.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/poll_pacer.h"

static_assert(HOST_KEY_F1 == SDL_SCANCODE_F1 && HOST_KEY_F10 == SDL_SCANCODE_F10);
static_assert(HOST_KEY_F11 == SDL_SCANCODE_F11 && HOST_KEY_F12 == SDL_SCANCODE_F12);
static_assert(HOST_KEY_RETURN == SDL_SCANCODE_RETURN && HOST_KEY_ESCAPE == SDL_SCANCODE_ESCAPE);
static_assert(HOST_KEY_BACKSPACE == SDL_SCANCODE_BACKSPACE && HOST_KEY_TAB == SDL_SCANCODE_TAB);
static_assert(HOST_KEY_INSERT == SDL_SCANCODE_INSERT && HOST_KEY_HOME == SDL_SCANCODE_HOME);
static_assert(HOST_KEY_PAGE_UP == SDL_SCANCODE_PAGEUP && HOST_KEY_DELETE == SDL_SCANCODE_DELETE);
static_assert(HOST_KEY_END == SDL_SCANCODE_END && HOST_KEY_PAGE_DOWN == SDL_SCANCODE_PAGEDOWN);
static_assert(HOST_KEY_RIGHT == SDL_SCANCODE_RIGHT && HOST_KEY_LEFT == SDL_SCANCODE_LEFT);
static_assert(HOST_KEY_DOWN == SDL_SCANCODE_DOWN && HOST_KEY_UP == SDL_SCANCODE_UP);
static_assert(HOST_KEY_KP_ENTER == SDL_SCANCODE_KP_ENTER && HOST_KEY_KP_1 == SDL_SCANCODE_KP_1);
static_assert(HOST_KEY_KP_PERIOD == SDL_SCANCODE_KP_PERIOD);

namespace {

// Sleep of a spinning poll when nothing waits to be presented. Input wakes
// it at once; the limit only bounds how late a clock the game watches
// between polls (a countdown) is seen.
constexpr int64_t IDLE_WAIT_US = 50000;

// After input the frame is looked for this much later: a press that comes
// with its motion (a touchscreen, a remote desktop) then shows the game's
// answer in the first present instead of a present for the motion alone.
constexpr int64_t INPUT_GRACE_US = 1500;

PollPacer pacer;
int64_t next_check_us = 0;
int64_t last_present_us = -1000000;

// ZELTOX_FRAME_LOG=FILE: one line per input event and per present, in
// microseconds of the wall clock, for the window benchmarks.
FILE* frame_log = nullptr;
bool frame_log_checked = false;

void frame_log_line(const char* what) {
    if (!frame_log_checked) {
        frame_log_checked = true;
        if (const char* path = std::getenv("ZELTOX_FRAME_LOG")) frame_log = std::fopen(path, "w");
    }
    if (frame_log == nullptr || what[0] == '\0') return;
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::fprintf(frame_log, "%lld %s\n", static_cast<long long>(us), what);
    std::fflush(frame_log);
}

// A present of an all-black graphics page (a mode set, a fade) is told
// apart, so the first picture can be found.
void frame_log_present() {
    frame_log_line("");  // opens the log on first use
    if (frame_log == nullptr) return;
    const uint8_t* page = vga_page(vga_shown_page());
    const bool black = vga_mode() == VGA_MODE_GRAPHICS && std::count(page, page + VGA_PAGE_SIZE, 0) == VGA_PAGE_SIZE;
    frame_log_line(black ? "present black" : "present");
}
bool force_present = true;
uint16_t held_buttons = 0;

uint16_t button_bit(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void push_code(int code) { sdl_key_push(code); }

void key_down(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const uint16_t mod = k.keysym.mod;
    // Window hotkeys never reach the game.
    if (sc == SDL_SCANCODE_F11 || ((mod & KMOD_ALT) && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
        if (k.repeat == 0) sdl_window_toggle_fullscreen();
        return;
    }
    if (sc == SDL_SCANCODE_F12) {
        if (k.repeat == 0) sdl_screenshot();
        return;
    }
    // Ctrl with a letter gives its control code, as the BIOS does.
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && k.keysym.sym >= SDLK_a && k.keysym.sym <= SDLK_z) {
        sdl_key_push(k.keysym.sym - SDLK_a + 1);
        return;
    }
    const KeyCode code = key_code_for(sc, (mod & KMOD_NUM) != 0);
    if (code.code < 0) return;
    if (code.extended)
        sdl_key_push_extended(code.code);
    else
        sdl_key_push(code.code);
}

// Returns true for input events.
bool handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: program_exit(0);
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: sdl_window_note_change(); [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            force_present = true;
            next_check_us = 0;
            // The picture moved under a pointer that stood still.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (SDL_GetMouseFocus() != nullptr) sdl_window_mouse_at(x, y);
            break;
        }
        default: break;
        }
        return false;
    case SDL_MOUSEMOTION: sdl_window_mouse_at(e.motion.x, e.motion.y); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        sdl_window_mouse_at(e.button.x, e.button.y);
        const uint16_t bit = button_bit(e.button.button);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            held_buttons |= bit;
            frame_log_line("press");
        } else {
            held_buttons &= static_cast<uint16_t>(~bit);
        }
        sdl.buttons.push(held_buttons, sdl.mouse_cx, sdl.mouse_dy);
        return true;
    }
    case SDL_KEYDOWN: key_down(e.key); return true;
    case SDL_TEXTINPUT: push_utf8_text(e.text.text, push_code); return true;
    default: return false;
    }
}

}  // namespace

int64_t sdl_now_us() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

bool sdl_pump() {
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) input = handle(e) || input;
    const int64_t now = sdl_now_us();
    const int64_t period = sdl_window_refresh_us();
    if (input) frame_log_line("input");
    // The game answers input after this poll returns: its frame is looked
    // for shortly after, still at most one present a refresh. A stream of
    // input (a moving pointer) still presents every second refresh.
    if (input && now - last_present_us < 2 * period) {
        next_check_us = std::max(now + INPUT_GRACE_US, last_present_us + period - 2000);
        return true;
    }
    if (now >= next_check_us) {
        const bool presented = sdl_window_present(force_present);
        force_present = false;
        // After a present (which may have waited for the retrace) the next
        // one is due a little before the next retrace.
        if (presented) {
            last_present_us = sdl_now_us();
            frame_log_present();
        }
        next_check_us = presented ? last_present_us + period - 2000 : now + period / 2;
        sdl_window_remember_if_due();
    }
    return input;
}

namespace {

bool wait_until(int64_t until) {
    const int64_t left = until - sdl_now_us();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<int64_t>(1, left / 1000)));
    return sdl_pump();
}

}  // namespace

bool sdl_wait(int64_t max_us) {
    const int64_t now = sdl_now_us();
    return wait_until(std::min(now + max_us, std::max(next_check_us, now + 1000)));
}

bool sdl_wait_idle(int64_t max_us) {
    // Something drawn since the last present is shown at the next refresh;
    // otherwise only input or the time limit ends the wait.
    if (sdl_window_changed()) return sdl_wait(max_us);
    return wait_until(sdl_now_us() + max_us);
}

int64_t sdl_next_check_us() { return next_check_us; }

void sdl_input_poll() {
    const bool input = sdl_pump();
    if (pacer.begin(sdl_now_us(), input)) sdl_wait_idle(IDLE_WAIT_US);
    pacer.end(sdl_now_us());
}

void sdl_delay_seen() { pacer.delay_seen(); }

void sdl_inject_motion(int wx, int wy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
}

void sdl_inject_button(int wx, int wy, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
}

void sdl_inject_key(int host_scancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(host_scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    sdl_pump();
}
