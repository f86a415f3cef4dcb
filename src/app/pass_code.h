// The pass-code screen before a game.
#pragma once

// The pass-code screen: five symbols clicked (clear starts over), OK sets
// game.level to the level with that code, else the first; then fades out.
void enter_pass_code();
// The search alone: the first complete-coded level whose code equals
// game.entered_code, else 0.
unsigned find_level_by_code();
