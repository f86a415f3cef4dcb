// Level play: level start, restart, the play loop, the task screen's
// thumbnail. The task screen itself is shared with the editor's recording.
#pragma once
#include "puzzle/task_screen.h"

void play_game();
void make_thumbnail();
