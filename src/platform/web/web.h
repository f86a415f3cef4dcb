// The browser page's side of the web backend. The window half
// (platform/window: display, console, DOS services, driver input) runs
// unchanged on the machine state and pump functions window/machine.h
// declares; this backend implements them with the page's canvas, html5
// events and Asyncify sleeps.
#pragma once
#include <cstdint>
#include "platform/audio/sound_stand_in.h"
#include "platform/opl_core.h"

// Registers the page's event callbacks and lays the canvas out.
void web_window_open();

// Places the canvas: the largest 4:3 rectangle centred in the window.
void web_window_layout();

// Driver position of a point in CSS pixels of the window (one transform for
// every pointer event, mouse, pen or touch, the device pixel ratio
// included); true on the picture.
bool web_window_mouse_at(double client_x, double client_y);

// Sleeps up to ms milliseconds, ended early by input. The game's stack is
// saved by Asyncify meanwhile, so the page stays live.
extern "C" void web_wait_event(int ms);

// Never returns: the end of the program (main.cpp).
extern "C" void web_halt();

// The player's files in and out (files.cpp): downloads, a level set from
// a file, and with recording the journal's download once the game ends.
void web_files_open(bool recording);

// Where ?record journals the session (the page's memory, not its storage).
constexpr const char* WEB_JOURNAL_PATH = "/tmp/zeltox.zrec";

// The page hidden holds the game (pause.cpp): watch registers for the
// page's visibility; hidden_ms is the time it has been hidden in all, which
// the game's clocks leave out.
void web_pause_watch();
double web_hidden_ms();

// When the pump next presents a change (it has just run: always ahead).
int64_t web_next_present_us();

// The game's time as the pump read it last (after its present, if it made
// one): a clock read costs a call into the browser, and the title's frames
// pump a dozen times a present.
int64_t web_pump_now_us();

// At most 50 presents a second: each costs the browser far more than the
// game's own frame (a headless Chromium spends some 0.4 % of a core per
// present a second on a canvas this size).
constexpr int64_t WEB_FRAME_US = 20000;

// When the page last had its turn (the game's last sleep ended).
int64_t web_last_sleep_us();

// Called by the event callbacks: input arrived.
void web_input_arrived();

// The sound card (audio.cpp): the stand-ins made resident when the page has
// Web Audio; the tick renders them silently while the browser still holds
// the audio back, so their timing follows the clock. The music plays on
// core (the page's address may name one, as --opl does).
void web_audio_open(OplCore core);
void web_audio_tick();
// How long the page may sleep before a driver's status can change (the
// stand-ins' look-ahead; the game polls the music's status to start it
// again): step_us where that cannot be told or the main thread renders,
// 0 once for a change the game has yet to read, INT64_MAX without a card.
int64_t web_audio_quiet_us(int64_t step_us);

// How long until the time of day the game has read since the last call
// shows its next second (its countdown counts them), just past it;
// INT64_MAX when the game has not read it meanwhile (calendar.cpp).
int64_t web_time_of_day_quiet_us();

// The page's output (audio_out.cpp, in audio.js). start: false without Web
// Audio; the output opens at the first press of a button or a key.
bool web_audio_start(int rate, OplCore core);
// Seconds of the output's clock once its worklet synthesises and the clock
// runs, from then on never negative; -1 until then (and always where the
// main thread renders).
double web_audio_clock();
// The stand-ins' frame at the output clock's 0, told once.
void web_audio_origin(int64_t frames);
// A driver call the stand-ins answered, its registers as the game made it
// and the bytes it copies, made at the stand-ins' frame stamp: the
// worklet's copy makes it at the same frame.
void web_audio_forward(bool voice, const DriverRegs& regs, SoundCallData data, int64_t stamp);
