// The game's entry point: start-up, then the title menu, which leaves only
// through the shutdown sequence, and that ends the program itself.
#include "app/title.h"
#include "platform/program.h"

int game_main() {
    start_up();
    title_menu();
    return 0;
}
