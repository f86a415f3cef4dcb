// Start-up, the title menu and the shutdown sequence.
#pragma once

void start_up();
void title_menu();
void update_best_score();
[[noreturn]] void shutdown();
