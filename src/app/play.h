// Level play: level start, restart, the play loop, the task screen's
// thumbnail. The task screen itself is shared with the editor's recording.
#pragma once
#include "puzzle/task_screen.h"

// Plays levels from game.level on, each followed by its result and bonus
// game, until a new game is chosen or the game ends; back to the title.
void play_game();

// Copies the task screen in buffer 4, halved, into the play picture in
// buffer 1, where the score would be; after the task button's first use.
void make_thumbnail();
