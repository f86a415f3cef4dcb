// Mouse driver functions 0..3 and the BIOS key buffer over the pump's state.
#include "platform/journal/journal.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/window/machine.h"

namespace {

// A key wait sleeps at most this long when nothing else wakes it.
constexpr int64_t KEY_WAIT_US = 50000;

bool key_room(int codes) { return window_machine.key_count + codes <= KEY_BUFFER_SIZE; }

void key_put(int code) {
    window_machine.keys[(window_machine.key_head + window_machine.key_count) % KEY_BUFFER_SIZE] = code & 0xFF;
    ++window_machine.key_count;
}

int key_take() {
    const int code = window_machine.keys[window_machine.key_head];
    window_machine.key_head = (window_machine.key_head + 1) % KEY_BUFFER_SIZE;
    --window_machine.key_count;
    return code;
}

}  // namespace

// A full buffer drops the key, as the BIOS does.
void sdl_key_push(int code) {
    if (key_room(1)) key_put(code);
}

// Both codes of an extended key, or neither.
void sdl_key_push_extended(int scan) {
    if (!key_room(2)) return;
    key_put(0);
    key_put(scan);
}

// As a DOS driver does, the reset hides the pointer and centres it; the
// host pointer's next move takes it from there.
void mouse_driver_reset() {
    window_machine.pointer_visible = false;
    window_machine.mouse_cx = MOUSE_CENTRE_CX;
    window_machine.mouse_dy = MOUSE_CENTRE_DY;
    window_machine.buttons.reset();
}

void mouse_driver_show() { window_machine.pointer_visible = true; }

void mouse_driver_hide() { window_machine.pointer_visible = false; }

void mouse_driver_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    sdl_keys_wanted(false);
    sdl_input_poll();
    const ButtonRead r = window_machine.buttons.read_at(window_machine.mouse_cx, window_machine.mouse_dy);
    journal_note_mouse_read(r.mask, static_cast<uint16_t>(r.cx), static_cast<uint16_t>(r.dy));
    if (buttons != nullptr) *buttons = r.mask;
    if (cx != nullptr) *cx = static_cast<uint16_t>(r.cx);
    if (dx != nullptr) *dx = static_cast<uint16_t>(r.dy);
}

bool key_waiting() {
    sdl_keys_wanted(true);
    sdl_input_poll();
    journal_note_key_waiting(window_machine.key_count > 0);
    return window_machine.key_count > 0;
}

namespace {

int key_wait() {
    for (;;) {
        sdl_pump();
        if (window_machine.key_count > 0) return key_take();
        sdl_wait_idle(KEY_WAIT_US);
        if (window_machine.key_count > 0) return key_take();
    }
}

}  // namespace

int key_read() {
    sdl_keys_wanted(true);
    const int64_t began = sdl_now_us();
    const int code = key_wait();
    journal_note_key_read(code, static_cast<uint32_t>((sdl_now_us() - began) / 1000));
    return code;
}
