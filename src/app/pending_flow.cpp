// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "app/random.h"
#include "app/title.h"
#include "platform/program.h"
void seed_random() {}
void seed_random_with(uint16_t) {}
int16_t random_below(int16_t) { return 0; }
void start_up() {}
void title_menu() {}
void update_best_score() {}
void shutdown() { program_exit(0); }
int game_main() { return 0; }
