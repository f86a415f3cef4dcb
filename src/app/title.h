// Start-up, the title menu and the shutdown sequence.
#pragma once

// Sets up the drivers, the random source, the pictures, palette, font and
// level set and the graphics mode; shows the driver notice when music is
// missing and BLASTER is set. Once, from game_main.
void start_up();

// The title menu, for ever: editor, a new game, or shutdown.
void title_menu();

// Raises game.best_score to game.score when it is higher.
void update_best_score();

// Shows the high scores and the farewell picture, releases the drivers and
// ends the program in the text mode with the farewell line.
[[noreturn]] void shutdown();
