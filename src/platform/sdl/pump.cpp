// The event pump: every platform call that polls or waits comes here. It
// turns window events into driver and key-buffer state, and presents at
// most once per display refresh, only when the picture changed.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/common/key_text.h"
#include "platform/display.h"
#include "platform/program.h"
#include "platform/sdl/inject.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/stop_signals.h"
#include "platform/settings/player_files.h"
#include "platform/window/keymap.h"
#include "platform/window/machine.h"
#include "platform/window/poll_pacer.h"
#include "platform/window/refresh_grid.h"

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
// A game that is back in an input wait sooner has drawn its answer, which
// is then shown at once.
constexpr int64_t INPUT_GRACE_US = 1500;

// With the X connection known, SDL reads the socket only when it holds
// something, after a present (talking to the server may read its events
// ahead), and
// at least this often, for what SDL does on its own schedule (its focus
// and mode-change timers count in tenths of a second). Each of these costs
// about 12 us on the title, so not every 10 ms.
constexpr int64_t FULL_PUMP_US = 50000;

// The socket found empty this recently is not asked again: the pumps of
// one frame come microseconds apart, and every wait sleeps on the socket,
// so what arrives meanwhile is seen then.
constexpr int64_t SOCKET_QUIET_US = 500;

// A check due this soon is made at the start of a wait that lasts past it:
// while the game waits it draws nothing, so the check finds the picture it
// would find later, and the wait sleeps through instead of waking for it.
// As long as the title's frames, whose delays each hold one such check.
constexpr int64_t EARLY_CHECK_US = 5000;

PollPacer pacer;
int64_t next_check_us = 0;
RefreshGrid refresh_grid;  // at most one present a refresh
// The first input since the last present, -1 when none: the check it
// brought forward stands, so a stream of input cannot put it off.
int64_t input_since_us = -1;
// A button or a key since the last present: the game answers those, and
// when it is back in an input wait its answer is drawn.
bool answer_pending = false;
int64_t last_full_pump_us = -1000000;
int64_t socket_empty_at_us = -1000000;
bool read_ahead = true;  // Xlib may hold events the socket no longer shows
uint32_t presented_dac = 0;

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
    // All colour 0: the first byte is, and every byte equals the next.
    const bool black =
        vga_mode() == VGA_MODE_GRAPHICS && page[0] == 0 && std::memcmp(page, page + 1, VGA_PAGE_SIZE - 1) == 0;
    // A new palette (a fade) is told apart too: on an animated screen it
    // is the first frame that answers a click.
    const bool palette = window_machine.dac_version != presented_dac;
    presented_dac = window_machine.dac_version;
    frame_log_line(black ? "present black" : palette ? "present palette" : "present");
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
        const bool inside = sdl_window_mouse_at(e.button.x, e.button.y);
        const uint16_t bit = button_bit(e.button.button);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            held_buttons |= bit;
            frame_log_line("press");
        } else {
            held_buttons &= static_cast<uint16_t>(~bit);
            frame_log_line("release");
        }
        window_machine.buttons.push(window_machine.press_gate.update(held_buttons, inside), window_machine.mouse_cx,
                                    window_machine.mouse_dy);
        answer_pending = true;
        return true;
    }
    case SDL_KEYDOWN:
        key_down(e.key);
        answer_pending = true;
        return true;
    case SDL_TEXTINPUT:
        push_utf8_text(e.text.text, push_code);
        answer_pending = true;
        return true;
    default: return false;
    }
}

}  // namespace

int64_t sdl_now_us() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// When the next present may come: a little before the next refresh.
int64_t refresh_due_us(int64_t period) { return refresh_grid.due_us(period); }

// Whether SDL must read the window system for events.
bool host_may_have_events(int64_t now) {
    if (sdl_connection.fd < 0 || read_ahead || *sdl_connection.queued > 0) return true;
    if (now - last_full_pump_us >= FULL_PUMP_US) return true;
    if (now - socket_empty_at_us < SOCKET_QUIET_US) return false;
    pollfd p{sdl_connection.fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) return true;
    socket_empty_at_us = now;
    return false;
}

void full_pump(int64_t now) {
    SDL_PumpEvents();
    last_full_pump_us = now;
    read_ahead = false;
}

}  // namespace

namespace {

// The pump, with the check made when it is due within early_us.
bool pump(int64_t early_us) {
    sdl_stop_signal_check();
    bool input = false;
    const int64_t now = sdl_now_us();
    if (host_may_have_events(now)) full_pump(now);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        input = handle(e) || input;
        read_ahead = true;  // a handler may have talked to the window system
    }
    const int64_t period = sdl_window_refresh_us();
    if (input) {
        // Reading the events can wait for the X server: the game sees them
        // only now.
        const int64_t handled = sdl_now_us();
        frame_log_line("input");
        // The game answers input after this poll returns: its frame is
        // looked for shortly after, still at most one present a refresh.
        // Input that keeps coming (a moving pointer) does not put the
        // check off again.
        if (input_since_us < 0 || handled - input_since_us > period) {
            next_check_us = std::max(handled + INPUT_GRACE_US, refresh_due_us(period));
            input_since_us = handled;
        }
        return true;
    }
    if (now + early_us >= next_check_us) {
        const bool presented = sdl_window_present(force_present);
        force_present = false;
        // After a present the next one is due a little before the next
        // refresh. A check before the game has drawn its answer to input
        // leaves that pending.
        if (presented) {
            input_since_us = -1;
            answer_pending = false;
            refresh_grid.presented(sdl_now_us(), period);
            read_ahead = true;  // talking to the X server may read its events ahead
            frame_log_present();
        }
        next_check_us = presented ? refresh_due_us(period) : now + period / 2;
        sdl_window_remember_if_due();
    }
    return input;
}

}  // namespace

bool sdl_pump() { return pump(0); }

namespace {

// Sleeps until the socket has something or until passes; SDL's own wait
// (to the millisecond) without the X connection.
bool wait_until(int64_t until) {
    if (sdl_connection.fd >= 0) {
        const int64_t now = sdl_now_us();
        if (read_ahead || *sdl_connection.queued > 0) full_pump(now);
        const int64_t left = until - sdl_now_us();
        if (left > 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            const timespec ts{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
            pollfd p{sdl_connection.fd, POLLIN, 0};
            if (ppoll(&p, 1, &ts, nullptr) == 0) socket_empty_at_us = sdl_now_us();
        }
        return sdl_pump();
    }
    const int64_t left = until - sdl_now_us();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<int64_t>(1, left / 1000)));
    return sdl_pump();
}

}  // namespace

bool sdl_wait(int64_t max_us) {
    // A check that is due, or soon due within the wait, is made before any
    // sleep.
    const int64_t early = std::min(max_us, EARLY_CHECK_US);
    if (sdl_now_us() + early >= next_check_us && pump(early)) return true;
    const int64_t now = sdl_now_us();
    const int64_t floor = sdl_connection.fd >= 0 ? now : now + 1000;  // SDL's wait counts milliseconds
    return wait_until(std::min(now + max_us, std::max(next_check_us, floor)));
}

bool sdl_wait_idle(int64_t max_us) {
    // Something drawn since the last present is shown at the next refresh;
    // otherwise only input or the time limit ends the wait.
    if (sdl_window_changed()) {
        // Back in an input wait, the game has drawn its answer to the
        // button or key it had: shown now, as far as the refresh allows.
        if (answer_pending)
            next_check_us = std::min(next_check_us, std::max(sdl_now_us(), refresh_due_us(sdl_window_refresh_us())));
        return sdl_wait(max_us);
    }
    return wait_until(sdl_now_us() + max_us);
}

int64_t sdl_next_check_us() { return next_check_us; }

void sdl_input_poll() {
    const bool input = sdl_pump();
    const bool woken = pacer.begin(sdl_now_us(), input) && sdl_wait_idle(IDLE_WAIT_US);
    pacer.end(sdl_now_us(), woken);
}

void sdl_delay_seen() { pacer.delay_seen(); }

void sdl_keys_wanted(bool) {}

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
