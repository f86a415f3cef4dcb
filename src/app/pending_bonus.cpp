// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "app/bonus.h"
#include "app/highscore.h"
int countdown_min, countdown_sec;
void run_bonus_game(bool) {}
void countdown_start(int16_t) {}
void countdown_tick() {}
HighScoreTable highscores;
int32_t qualify_score, shown_score;
void highscore_load() {}
void highscore_save() {}
void highscore_reset() {}
void highscore_sort() {}
void highscore_screen() {}
