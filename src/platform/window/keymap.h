// Host keys the BIOS key buffer turns into codes of their own: control
// keys as ASCII, the cursor block and function keys as 0 plus a PC scan
// code. Host keys are USB usage numbers (what SDL calls scancodes; input.cpp
// checks that they agree). Printable characters come from text input.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int HOST_KEY_F1 = 58;
constexpr int HOST_KEY_F10 = 67;
constexpr int HOST_KEY_F11 = 68;
constexpr int HOST_KEY_F12 = 69;
constexpr int HOST_KEY_RETURN = 40;
constexpr int HOST_KEY_ESCAPE = 41;
constexpr int HOST_KEY_BACKSPACE = 42;
constexpr int HOST_KEY_TAB = 43;
constexpr int HOST_KEY_INSERT = 73;
constexpr int HOST_KEY_HOME = 74;
constexpr int HOST_KEY_PAGE_UP = 75;
constexpr int HOST_KEY_DELETE = 76;
constexpr int HOST_KEY_END = 77;
constexpr int HOST_KEY_PAGE_DOWN = 78;
constexpr int HOST_KEY_RIGHT = 79;
constexpr int HOST_KEY_LEFT = 80;
constexpr int HOST_KEY_DOWN = 81;
constexpr int HOST_KEY_UP = 82;
constexpr int HOST_KEY_KP_ENTER = 88;
constexpr int HOST_KEY_KP_1 = 89;  // KP_1..KP_9, KP_0, KP_PERIOD follow in order
constexpr int HOST_KEY_KP_PERIOD = 99;

struct KeyCode {
    int code;       // -1: the key gives no code of its own
    bool extended;  // code is a scan code that follows a 0
};

inline KeyCode key_code_for(int host, bool num_lock) {
    switch (host) {
    case HOST_KEY_RETURN:
    case HOST_KEY_KP_ENTER: return {13, false};
    case HOST_KEY_ESCAPE: return {27, false};
    case HOST_KEY_BACKSPACE: return {8, false};
    case HOST_KEY_TAB: return {9, false};
    case HOST_KEY_HOME: return {71, true};
    case HOST_KEY_UP: return {72, true};
    case HOST_KEY_PAGE_UP: return {73, true};
    case HOST_KEY_LEFT: return {75, true};
    case HOST_KEY_RIGHT: return {77, true};
    case HOST_KEY_END: return {79, true};
    case HOST_KEY_DOWN: return {80, true};
    case HOST_KEY_PAGE_DOWN: return {81, true};
    case HOST_KEY_INSERT: return {82, true};
    case HOST_KEY_DELETE: return {83, true};
    case HOST_KEY_F12: return {134, true};
    default: break;
    }
    if (host >= HOST_KEY_F1 && host <= HOST_KEY_F10) return {59 + host - HOST_KEY_F1, true};
    // Without Num Lock the keypad is a second cursor block; with it the
    // digits arrive as text.
    if (!num_lock && host >= HOST_KEY_KP_1 && host <= HOST_KEY_KP_PERIOD) {
        static constexpr int KEYPAD[] = {79, 80, 81, 75, -1, 77, 71, 72, 73, 82, 83};
        const int code = KEYPAD[host - HOST_KEY_KP_1];
        return {code, code >= 0};
    }
    return {-1, false};
}

// The host key of a browser key name (KeyboardEvent.key), or -1. With Num
// Lock off the keypad reports the cursor block's names, so it needs none of
// its own; printable keys arrive as their characters and are not keys here.
inline int host_key_of_name(const char* name) {
    struct Named {
        const char* name;
        int host;
    };
    static constexpr Named NAMED[] = {
        {"Enter", HOST_KEY_RETURN},
        {"Escape", HOST_KEY_ESCAPE},
        {"Backspace", HOST_KEY_BACKSPACE},
        {"Tab", HOST_KEY_TAB},
        {"Insert", HOST_KEY_INSERT},
        {"Home", HOST_KEY_HOME},
        {"PageUp", HOST_KEY_PAGE_UP},
        {"Delete", HOST_KEY_DELETE},
        {"End", HOST_KEY_END},
        {"PageDown", HOST_KEY_PAGE_DOWN},
        {"ArrowRight", HOST_KEY_RIGHT},
        {"ArrowLeft", HOST_KEY_LEFT},
        {"ArrowDown", HOST_KEY_DOWN},
        {"ArrowUp", HOST_KEY_UP},
        {"F11", HOST_KEY_F11},
        {"F12", HOST_KEY_F12},
    };
    if (name == nullptr) return -1;
    for (const Named& k : NAMED)
        if (std::strcmp(k.name, name) == 0) return k.host;
    if (name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        if (name[2] == '\0') return HOST_KEY_F1 + name[1] - '1';
        if (name[1] == '1' && name[2] == '0' && name[3] == '\0') return HOST_KEY_F10;
    }
    return -1;
}
