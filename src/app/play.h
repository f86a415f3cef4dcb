// Level play: level start, restart, the play loop and the task screen.
#pragma once

void play_game();
void show_task();
void make_thumbnail();
