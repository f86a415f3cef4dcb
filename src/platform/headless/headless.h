// Hooks of the headless machine, for the runner (tools/headless) and for
// unit tests that drive the machine in-process.
//
// The machine in brief:
// - Virtual clock in milliseconds, starting at 0. clock_delay_ms(n) adds n;
//   every polling call (mouse_driver_read, key_waiting) adds 1, so a tight
//   polling loop lets time pass; key_read finding no key lets 1 ms pass for
//   each further look at the script. Passing the time limit (default 3600000 ms)
//   ends the process with status 4.
// - Time of day and calendar come from the start time (default
//   2000-01-01T12:00:00 UTC) plus the virtual time.
// - Input comes from a script (the runner's --script, or
//   headless_set_script) or, in manual mode, from the hooks below. After
//   headless_reset() the machine is in manual mode: reads return what the
//   hooks set and never end the run, except key_read with no key buffered,
//   which would wait forever and so ends the process with status 3.
// - The mouse position is kept in screen pixels; function 3 reports x * 2
//   and y (the reset's centre is pixel (160, 100)).
// - In script mode a read that finds the script used up ends the process
//   with status 3 through program_exit (a unit test that runs out of script
//   fails loudly).
// - Script (one command a line; '#' starts a comment, except inside the
//   text of `type`): move X Y, down [MASK], up, click X Y [MASK], key K,
//   ext S, type TEXT, wait MS, shot NAME. Coordinates are screen pixels,
//   clamped to the screen. `key` takes a decimal code when its argument is
//   all digits (`key 8` is backspace, `key 13` Enter), otherwise exactly
//   one character; `type 8` types the digit. The script runs only at input
//   reads (mouse_driver_read, key_waiting, key_read), and each read first
//   carries out every command that can act at once (move, up, shot, the
//   start of a wait or of keys), stopping at one that must wait:
//   * down: the mouse read that reaches it returns the buttons up; from the
//     next mouse read on the press is returned, and the script goes on
//     once two reads returned it. A click-wait therefore sees each click
//     once, whichever phase it is in, and so does a once-a-frame poll.
//   * key/ext/type: the codes enter the key buffer; the script goes on once
//     the game has read them all.
//   * wait MS: goes on once MS ms of virtual time have passed.
//   * shot NAME: written at the read that reaches it, i.e. the game's
//     first input read after the previous command finished.
//   A read that finds every command finished ends the run (status 3).
// - Shots: the page on display as an indexed PNG, palette entries scaled
//   from 6 to 8 bits as (v << 2) | (v >> 4), so 0 -> 0 and 63 -> 255. In
//   text mode a shot is the 80x25 screen as text (like the console file).
// - Before any mode set the machine is in text: the console writes the
//   80x25 grid. The DAC, the console and the memory pool follow the
//   contract's rules, which every backend shares (src/platform/common).
// - Files are looked up in the files directory (default "."), made of a
//   user layer over a data layer (by default one directory for both):
//   a name is found in the user layer first, then in the data layer,
//   ignoring case when the exact spelling is not there. Names with '/',
//   '\\' or ".." are refused (traced as missing). Writes go to the user
//   layer, created when missing, through atomic_write_file
//   (platform/common), as in the windowed backend.
// - Sound: the shared driver stand-ins (src/platform/audio). The FM
//   driver is resident (when on) at segment FM_DRIVER_SEGMENT on its
//   vector; the voice driver answers when SCT.DAT is the forge's file and
//   the voice option is on; any other voice block answers every call with
//   AX = 1, as in the window and the page (platform/audio/driver_calls.h).
//   Both play against the virtual clock: audio is
//   rendered up to the virtual now at every driver call and status read,
//   and a read of the voice status word while an effect plays lets 1 ms
//   pass. With an audio-out file the mixed audio from virtual time 0 to the
//   exit goes there as a WAV file (16-bit stereo PCM, 49716 Hz); without
//   one nothing is synthesised. On replay the answers are the journal's;
//   with an audio-out file the stand-ins take the calls the recording's
//   took as well, at the same virtual times, so the WAV is the one the
//   recorded run wrote.
// - Memory: 1 MiB, interrupt vectors all zero at start but the FM driver's;
//   the pool's size can be set (headless_set_free_memory).
// - Trace lines "T open NAME", "T missing NAME", "T write NAME BYTES",
//   "T mode N", "T fm FN", "T voice FN", T the virtual ms.
#pragma once
#include <cstdint>
#include <string>

#include "platform/common/paragraph_pool.h"

constexpr uint16_t HEADLESS_POOL_SEGMENT = DOS_POOL_SEGMENT;
constexpr uint32_t HEADLESS_DEFAULT_FREE_PARAGRAPHS = DOS_POOL_PARAGRAPHS;
constexpr uint64_t HEADLESS_DEFAULT_MAX_MS = 3600000;

// A fresh machine: pages zero, default DAC, mode 0 (text), clock 0, time
// limit default, start time default, mouse at (0, 0) with no button and
// hidden, key buffer empty, manual mode (no script), memory and vectors
// zero, pool default, no environment, files dir ".", shots dir ".", trace
// empty, no console or trace file, FM driver option on at vector 0x80,
// voice driver option on, no audio-out file.
void headless_reset();

// Loads a script and switches to script mode (the previous script, if
// any, is dropped). Returns false on a bad line and leaves the machine in
// manual mode; headless_script_error_line() then names the line (1-based)
// and headless_script_error() says what is wrong.
bool headless_set_script(const char* text);
int headless_script_error_line();
const char* headless_script_error();

// Script commands not yet finished (0 when used up or in manual mode).
int headless_script_remaining();

// Environment the game sees (dos_getenv); setting a name again replaces it.
void headless_set_env(const char* name, const char* value);

// Directory data files are read from and written to (both layers).
void headless_set_dir(const char* path);

// The two layers of the files directory: reads look in user_dir first,
// then in data_dir; writes go to user_dir, created on the first write.
void headless_set_layers(const char* user_dir, const char* data_dir);

// Directory shots are written to.
void headless_set_shots_dir(const char* path);

// Files written at program_exit: the text screen (25 lines) and the trace.
// Empty paths write nothing.
void headless_set_console_file(const char* path);
void headless_set_trace_file(const char* path);

// Calendar seconds (since 1970 UTC) at virtual time 0.
void headless_set_start_time(int64_t epoch_seconds);

// Parses "YYYY-MM-DDTHH:MM:SS" (UTC) into calendar seconds; false when
// malformed or out of range.
bool headless_parse_time(const char* text, int64_t* epoch_seconds);

// The time limit: passing it ends the process with status 4.
void headless_set_max_ms(uint64_t ms);

// While replaying a journal: a shot into the shots directory at every
// press the game reads, press-0001.png, press-0002.png, ...
void headless_set_replay_shots(bool on);

// Paragraphs the DOS pool offers (clamped so the pool ends inside 1 MiB).
// Drops every allocation.
void headless_set_free_memory(uint32_t paragraphs);

// FM driver options: on makes the stand-in resident on vector, off removes it.
void headless_set_fm_driver(bool on, uint8_t vector);
bool headless_fm_driver_on();
uint8_t headless_fm_vector();

// Voice driver option: off, its initialisation fails as with no sound card.
void headless_set_voice_driver(bool on);

// The WAV file the session's audio goes to; empty or nullptr: none. False
// when it cannot be created.
bool headless_set_audio_out(const char* path);

// The emulated chip the music plays on, by its name (woody, nuked, satoh,
// ken, lean); a reset chooses the default. False, changing nothing, for another
// name.
bool headless_set_opl(const char* name);

// Virtual milliseconds since the start.
uint64_t headless_now_ms();

// The trace so far, one "T ..." line each, '\n'-terminated.
std::string headless_trace();

// Manual input: put a key code (0..255) into the key buffer; an extended
// key is two pushes, 0 then its scan code.
void headless_push_key(int code);

// Manual input: pointer at screen pixel (x, y) (clamped to 0..319,
// 0..199) with this button mask, returned by every later mouse read.
void headless_set_mouse(int x, int y, uint16_t buttons);

// Whether the game has the driver's pointer shown (functions 1 and 2).
bool headless_pointer_shown();

// Writes a shot now, as the script's `shot NAME` would; false on failure.
bool headless_shot(const char* name);

// The 80x25 text screen as 25 '\n'-terminated lines, trailing blanks
// trimmed (the format of the console file and of text shots).
std::string headless_text_screen();

// Hooks for drivers that feed the machine from inside the process (the
// soak). The read hook runs at every input read in manual mode, before the
// read looks at the mouse state and the key buffer: HEADLESS_READ_MOUSE for
// mouse_driver_read, HEADLESS_READ_KEY_POLL for key_waiting and the start of
// key_read, HEADLESS_READ_KEY_WAIT when key_read found no key (a key must
// be pushed now, or the run ends as without a hook). It may call
// headless_set_mouse, headless_push_key or program_exit. The trace hook
// sees every trace line, without its time stamp, as it is made. nullptr
// removes a hook; headless_reset removes both.
enum HeadlessRead : uint8_t { HEADLESS_READ_MOUSE, HEADLESS_READ_KEY_POLL, HEADLESS_READ_KEY_WAIT };
using HeadlessReadHook = void (*)(HeadlessRead kind);
using HeadlessTraceHook = void (*)(const char* line);
void headless_set_read_hook(HeadlessReadHook hook);
void headless_set_trace_hook(HeadlessTraceHook hook);
