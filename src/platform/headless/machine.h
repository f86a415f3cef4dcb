// Internal state of the headless machine, shared by its .cpp files only.
// Tests and the runner use headless.h instead.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/console_screen.h"
#include "platform/common/paragraph_pool.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/sound_drivers.h"

enum class ScriptOp : uint8_t { MOVE, DOWN, UP, KEYS, WAIT, SHOT };

struct ScriptCommand {
    ScriptOp op;
    int line;               // 1-based line in the script text
    int x, y;               // MOVE
    uint16_t mask;          // DOWN
    uint32_t ms;            // WAIT
    std::vector<int> keys;  // KEYS: codes in reading order
    std::string name;       // SHOT
};

// Which kind of input read drives the script: a press is only seen by the
// mouse driver, keys only by the keyboard.
enum class ReadKind : uint8_t { MOUSE, KEYBOARD };

struct OpenFile {
    FILE* file;
};

struct HeadlessMachine {
    // Display.
    uint8_t pages[2][VGA_PAGE_SIZE];
    uint8_t dac[256 * 3];
    uint8_t mode;
    int draw_page;
    int shown_page;

    // Text screen and the console cursor, kept by the shared console rules.
    ConsoleScreen console;

    // Virtual clock.
    uint64_t now_ms;
    uint64_t max_ms;
    int64_t start_epoch;  // calendar seconds at virtual time 0

    // Mouse, in screen pixels.
    bool pointer_shown;
    int mouse_x;
    int mouse_y;
    uint16_t buttons;

    // Keyboard buffer.
    std::deque<int> keys;

    // Script.
    bool scripted;  // false: manual control by the test hooks
    std::vector<ScriptCommand> script;
    size_t next_command;
    bool command_started;  // the current command has begun to act
    bool press_armed;      // a mouse read returned up while a press was due
    int press_reads;       // reads that returned the current press
    uint64_t wait_until;
    std::string shots_dir;

    // DOS.
    std::vector<std::pair<std::string, std::string>> env;
    std::string env_value;  // storage behind dos_getenv's pointer
    std::vector<OpenFile> files;
    std::vector<uint8_t> memory;
    ParagraphPool pool;

    // Sound driver options of the stand-ins.
    bool fm_driver_on;
    uint8_t fm_vector;
    bool voice_driver_on;

    // Replay: shots of the display at each press the journal brings.
    bool replay_shots;
    uint16_t replay_buttons;
    int replay_presses;

    // Output.
    std::string trace;
    HeadlessTraceHook trace_hook;  // sees every trace line as it is made
    HeadlessReadHook read_hook;    // runs at every input read in manual mode
    std::string console_path;
    std::string trace_path;
};

HeadlessMachine& machine();

// Advances the virtual clock; passing the time limit ends the run (4).
void machine_advance(uint64_t ms);

// Appends "T <text>" to the trace.
void machine_trace(const std::string& text);

// Runs the script at an input read of the given kind (may end the run).
void script_at_read(ReadKind kind);

// Writes the page on display (or the text screen) as NAME.png / NAME.txt
// into the shots directory; false when it could not be written.
bool machine_write_shot(const std::string& name);

// The 80x25 text screen as 25 lines, trailing blanks trimmed.
std::string machine_text_screen();

// Resets the parts owned by each file (called by headless_reset).
void display_reset();
void dos_reset();
void headless_sound_reset();

// A status read taken from the journal: with an audio-out file the audio is
// rendered up to now first, as the recording's read did.
void headless_sound_replay_peek();

// Renders the audio up to the virtual now and closes the --audio-out file
// (at program_exit).
void headless_sound_finish();

// A read of memory, which may be a sound driver's status byte or word:
// renders up to now first, and lets 1 ms pass on a read of the voice
// status word while an effect plays.
uint8_t headless_sound_peek(uint16_t segment, uint16_t offset);

// Parses a script; on a bad line stores its number and a message.
bool script_parse(const char* text, std::vector<ScriptCommand>* out, int* bad_line, std::string* message);
