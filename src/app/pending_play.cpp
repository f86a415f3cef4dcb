// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "app/pass_code.h"
#include "app/play.h"
#include "app/result.h"
void enter_pass_code() {}
unsigned find_level_by_code() { return 0; }
void play_game() {}
void show_task() {}
void make_thumbnail() {}
bool level_solved() { return false; }
void show_result() {}
void score_level() {}
void reveal_pass_code() {}
void bonus_tally() {}
void tally_header() {}
