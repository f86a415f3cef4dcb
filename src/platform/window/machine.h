// The window machine: the state and the host calls shared by the window
// half (this folder) and the two hosts it runs on, the SDL window
// (platform/sdl) and the page (platform/web). No host types in here; each
// host supplies the pump, wait, clock and present functions below.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/console_screen.h"
#include "platform/display.h"
#include "platform/window/button_queue.h"
#include "platform/window/view.h"

constexpr int KEY_BUFFER_SIZE = 32;

struct WindowMachine {
    // Display adapter.
    uint8_t pages[2][VGA_PAGE_SIZE];
    uint8_t dac[256][3];
    uint8_t mode;
    int draw_page;
    int shown_page;
    uint32_t dac_version;  // bumped by every DAC load, for the change check

    // Text screen and cursor, kept by the shared console rules.
    ConsoleScreen console;
    uint32_t text_version;

    // Mouse driver: position in driver units and the driver's own pointer.
    int mouse_cx;
    int mouse_dy;
    bool pointer_visible;
    ButtonQueue buttons;
    PressGate press_gate;  // presses over the bars held back

    // BIOS key buffer.
    int keys[KEY_BUFFER_SIZE];
    int key_head;
    int key_count;
};

extern WindowMachine window_machine;

// The host calls the window half relies on; each host (sdl/, web/)
// defines them. The SDL window's own calls are in sdl/sdl_host.h.

// Host time in microseconds since start.
int64_t sdl_now_us();

// The platform's time of day from a host time: its local minute and second,
// journaled (window/calendar.cpp). Each host's clock_time_of_day calls it
// with the time its game sees.
void window_time_of_day(std::time_t now, int* minute, int* second);

// Handles every pending window event and presents the page on display when
// a refresh is due and something changed. Returns true when an input event
// (mouse, key) arrived.
bool sdl_pump();

// Waits up to max_us for a window event or the next refresh that may need
// a present, then pumps. Returns what sdl_pump returned.
bool sdl_wait(int64_t max_us);

// As sdl_wait, but when nothing waits to be presented it sleeps the whole
// max_us unless an event arrives, or (the page, which can tell) what the
// game polls changes first.
bool sdl_wait_idle(int64_t max_us);

// An input read of the game (mouse function 3, key test): pumps, and sleeps
// briefly when the game is spinning on input with nothing new.
void sdl_input_poll();

// A delay of the game passed: the poll pacing starts afresh.
void sdl_delay_seen();

// True when the picture differs from the one presented last.
bool sdl_window_changed();
// Renders and presents when the picture differs from the one presented
// last (or force); returns true when it presented.
bool sdl_window_present(bool force);

// The game reads the keyboard (true: a key test or read) or the mouse
// again (false). The page raises its on-screen keyboard meanwhile; the
// window types on the keyboard it has.
void sdl_keys_wanted(bool keys);

// Key buffer: one code, or 0 and a scan code together.
void sdl_key_push(int code);
void sdl_key_push_extended(int scan);
