// SIGINT and SIGTERM in the windowed game. They end it with status
// 128 + the signal, at once when nothing waits to be written. A window
// change still waiting for its write-back to zeltox.conf (a second after
// the last one) is written first, by the next pump; the journal needs
// nothing, as it is flushed entry by entry. A second signal ends it at once.
#pragma once

void sdl_stop_signals_install();

// Called by the pump: ends the program when a signal waits for the write-back.
void sdl_stop_signal_check();
