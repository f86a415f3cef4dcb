// The SDL window's own calls, beside the host calls of the window half
// (window/machine.h) it shares with the page: the audio device, the window
// and its renderer, the X connection the pump watches, the write-back of
// the window's state. SDL types stay inside window.cpp and pump.cpp.
#pragma once
#include <cstdint>

// The audio device and the sound driver stand-ins behind it; false (and
// no driver resident) when there is no audio device.
bool sdl_audio_open();
void sdl_audio_close();

// Opens the window with the settings in force; false, after saying why on
// standard error, when there is no display to show it on.
bool sdl_window_open();
void sdl_window_close();

// The window system's connection when it is X11 (fd < 0 otherwise): its
// socket and the length of Xlib's event queue. With them the pump looks
// for events with one system call instead of asking SDL, which reads the
// socket several times over, and a wait sleeps on the socket to the
// microsecond. Set by sdl_window_open.
struct HostConnection {
    int fd = -1;
    const int* queued = nullptr;
};
extern HostConnection sdl_connection;

// Window and renderer internals used by the pump.
void sdl_window_toggle_fullscreen();
// Maps a window point to driver units and shows the OS cursor only over the
// bars; true when the point lies on the picture.
bool sdl_window_mouse_at(int wx, int wy);

// The player changed the window (fullscreen, size): it is written to the
// config file a second after the last change (remember_if_due, called by
// the pump), or at once by remember_now (at exit).
void sdl_window_note_change();
void sdl_window_remember_if_due();
void sdl_window_remember_now();

// Frame period of the window's display.
int64_t sdl_window_refresh_us();

// When the pump next looks for a change to present.
int64_t sdl_next_check_us();
