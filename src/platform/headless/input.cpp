// Mouse driver and keyboard of the headless machine, fed by the script.
//
// The script advances only at input reads. The mouse read that reaches a
// press returns the buttons up; the press is shown from the next mouse read
// on, and the script moves on once two reads returned it. So a click-wait
// sees it whether it is in its release or its press phase, and a loop that
// polls once per frame sees it too.
#include <cstdio>

#include "platform/headless/headless.h"
#include "platform/headless/machine.h"
#include "platform/journal/journal.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void finish_command(HeadlessMachine& m) {
    ++m.next_command;
    m.command_started = false;
    m.press_armed = false;
    m.press_reads = 0;
}

// Whether the command in progress has done its part: a press returned by
// two reads, every key read, the time waited.
bool command_done(const HeadlessMachine& m) {
    if (!m.command_started) return false;
    const ScriptCommand& c = m.script[m.next_command];
    switch (c.op) {
    case ScriptOp::DOWN: return m.press_reads >= 2;
    case ScriptOp::KEYS: return m.keys.empty();
    case ScriptOp::WAIT: return m.now_ms >= m.wait_until;
    default: return false;
    }
}

}  // namespace

void script_at_read(ReadKind kind) {
    HeadlessMachine& m = machine();
    if (!m.scripted) {
        if (m.read_hook) m.read_hook(kind == ReadKind::MOUSE ? HEADLESS_READ_MOUSE : HEADLESS_READ_KEY_POLL);
        return;
    }
    if (m.next_command < m.script.size() && command_done(m)) finish_command(m);
    if (m.next_command >= m.script.size()) program_exit(3);
    while (m.next_command < m.script.size()) {
        const ScriptCommand& c = m.script[m.next_command];
        switch (c.op) {
        case ScriptOp::MOVE:
            m.mouse_x = c.x;
            m.mouse_y = c.y;
            finish_command(m);
            continue;
        case ScriptOp::UP:
            m.buttons = 0;
            finish_command(m);
            continue;
        case ScriptOp::DOWN:
            if (m.command_started) {
                if (m.press_reads >= 2) {
                    finish_command(m);
                    continue;
                }
                return;
            }
            // The read that reaches the press returns the buttons up, so a
            // wait in its release phase moves on to its press phase first.
            if (kind == ReadKind::MOUSE) {
                if (m.press_armed) {
                    m.command_started = true;
                    m.buttons = c.mask;
                } else {
                    m.press_armed = true;
                    m.buttons = 0;
                }
            }
            return;
        case ScriptOp::KEYS:
            if (!m.command_started) {
                for (int k : c.keys) m.keys.push_back(k);
                m.command_started = true;
            }
            if (!m.keys.empty()) return;
            finish_command(m);
            continue;
        case ScriptOp::WAIT:
            if (!m.command_started) {
                m.wait_until = m.now_ms + c.ms;
                m.command_started = true;
            }
            if (m.now_ms < m.wait_until) return;
            finish_command(m);
            continue;
        case ScriptOp::SHOT:
            if (!machine_write_shot(c.name))
                std::fprintf(stderr, "zeltox-headless: cannot write shot %s\n", c.name.c_str());
            finish_command(m);
            continue;
        }
    }
}

// ---- mouse_driver.h ----

// As a DOS driver does, the reset hides the pointer and centres it.
void mouse_driver_reset() {
    HeadlessMachine& m = machine();
    m.pointer_shown = false;
    m.mouse_x = MOUSE_CENTRE_CX / 2;
    m.mouse_y = MOUSE_CENTRE_DY;
}

void mouse_driver_show() { machine().pointer_shown = true; }

void mouse_driver_hide() { machine().pointer_shown = false; }

void mouse_driver_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    HeadlessMachine& m = machine();
    machine_advance(1);
    uint16_t b, x, y;
    if (journal_replaying()) {
        journal_take_mouse_read(&b, &x, &y);
        // What the player saw when pressing: one shot per press.
        if (b != 0 && m.replay_buttons == 0 && m.replay_shots) {
            char name[32];
            std::snprintf(name, sizeof name, "press-%04d", ++m.replay_presses);
            machine_write_shot(name);
        }
        m.replay_buttons = b;
    } else {
        script_at_read(ReadKind::MOUSE);
        const bool pressing = m.scripted && m.next_command < m.script.size() &&
                              m.script[m.next_command].op == ScriptOp::DOWN && m.command_started;
        if (pressing) ++m.press_reads;
        b = m.buttons;
        x = static_cast<uint16_t>(m.mouse_x * 2);
        y = static_cast<uint16_t>(m.mouse_y);
        journal_note_mouse_read(b, x, y);
    }
    if (buttons) *buttons = b;
    if (cx) *cx = x;
    if (dx) *dx = y;
}

// ---- keyboard.h ----

bool key_waiting() {
    HeadlessMachine& m = machine();
    machine_advance(1);
    if (journal_replaying()) return journal_take_key_waiting();
    script_at_read(ReadKind::KEYBOARD);
    journal_note_key_waiting(!m.keys.empty());
    return !m.keys.empty();
}

int key_read() {
    HeadlessMachine& m = machine();
    if (journal_replaying()) {
        uint32_t waited = 0;
        const int k = journal_take_key_read(&waited);
        machine_advance(waited);
        return k;
    }
    const uint64_t began = m.now_ms;
    script_at_read(ReadKind::KEYBOARD);
    if (m.keys.empty() && !m.scripted && m.read_hook) m.read_hook(HEADLESS_READ_KEY_WAIT);
    while (m.keys.empty()) {
        // Nothing will ever arrive without a script: end like a script used up.
        if (!m.scripted) program_exit(3);
        machine_advance(1);
        script_at_read(ReadKind::KEYBOARD);
    }
    const int k = m.keys.front();
    m.keys.pop_front();
    journal_note_key_read(k, static_cast<uint32_t>(m.now_ms - began));
    return k;
}

// ---- headless.h ----

int headless_script_remaining() {
    const HeadlessMachine& m = machine();
    if (!m.scripted) return 0;
    return static_cast<int>(m.script.size() - m.next_command);
}

void headless_push_key(int code) { machine().keys.push_back(code & 0xFF); }

void headless_set_mouse(int x, int y, uint16_t buttons) {
    HeadlessMachine& m = machine();
    m.mouse_x = clamp(x, 0, VGA_WIDTH - 1);
    m.mouse_y = clamp(y, 0, VGA_HEIGHT - 1);
    m.buttons = buttons;
}

void headless_set_read_hook(HeadlessReadHook hook) { machine().read_hook = hook; }

bool headless_pointer_shown() { return machine().pointer_shown; }
