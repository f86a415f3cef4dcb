// Mouse driver functions 0..3 and the BIOS key buffer over the pump's state.
#include "platform/common/journal.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/machine.h"

namespace {

// A key wait sleeps at most this long when nothing else wakes it.
constexpr int64_t KEY_WAIT_US = 50000;

bool key_room(int codes) { return sdl.key_count + codes <= KEY_BUFFER_SIZE; }

void key_put(int code) {
    sdl.keys[(sdl.key_head + sdl.key_count) % KEY_BUFFER_SIZE] = code & 0xFF;
    ++sdl.key_count;
}

int key_take() {
    const int code = sdl.keys[sdl.key_head];
    sdl.key_head = (sdl.key_head + 1) % KEY_BUFFER_SIZE;
    --sdl.key_count;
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
    sdl.pointer_visible = false;
    sdl.mouse_cx = MOUSE_CENTRE_CX;
    sdl.mouse_dy = MOUSE_CENTRE_DY;
    sdl.buttons.reset();
}

void mouse_driver_show() { sdl.pointer_visible = true; }

void mouse_driver_hide() { sdl.pointer_visible = false; }

void mouse_driver_read(uint16_t* buttons, uint16_t* cx, uint16_t* dx) {
    sdl_input_poll();
    const ButtonRead r = sdl.buttons.read_at(sdl.mouse_cx, sdl.mouse_dy);
    journal_note_mouse_read(r.mask, static_cast<uint16_t>(r.cx), static_cast<uint16_t>(r.dy));
    if (buttons != nullptr) *buttons = r.mask;
    if (cx != nullptr) *cx = static_cast<uint16_t>(r.cx);
    if (dx != nullptr) *dx = static_cast<uint16_t>(r.dy);
}

bool key_waiting() {
    sdl_input_poll();
    journal_note_key_waiting(sdl.key_count > 0);
    return sdl.key_count > 0;
}

namespace {

int key_wait() {
    for (;;) {
        sdl_pump();
        if (sdl.key_count > 0) return key_take();
        sdl_wait_idle(KEY_WAIT_US);
        if (sdl.key_count > 0) return key_take();
    }
}

}  // namespace

int key_read() {
    const int64_t began = sdl_now_us();
    const int code = key_wait();
    journal_note_key_read(code, static_cast<uint32_t>((sdl_now_us() - began) / 1000));
    return code;
}
