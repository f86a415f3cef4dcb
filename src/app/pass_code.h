// The pass-code screen before a game.
#pragma once

void enter_pass_code();
// The search alone: the first complete-coded level whose code equals
// game.entered_code, else 0.
unsigned find_level_by_code();
