// Keyboard: the BIOS-style key buffer.
#pragma once

// True when a key code is waiting. Counts as an input read (headless:
// advances the virtual clock by 1 ms).
bool key_waiting();

// Takes the next key code (0..255), waiting for one if none is there. An
// extended key arrives as two codes: 0, then its PC scan code (Delete = 83).
int key_read();
