// The program's entry and exit as the backends see them.
#pragma once

// The game's own entry point (src/app). Each backend's main() sets the
// machine up, calls it once and, when it returns, ends the program as DOS
// would: the text screen stays as the game left it.
int game_main();

// Ends the program at once with the given status, as the backends do when
// the window closes or a signal arrives. Writes nothing the game has not
// written itself.
[[noreturn]] void program_exit(int status);
