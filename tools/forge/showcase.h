// A walk through the game for review and for the tests: a small level set
// and a script for the headless runner that reach every state the result
// pictures show, taking a shot of each.
#pragma once
#include <string>
#include <vector>

#include "forge.h"

struct ShowcaseShot {
    std::string name;  // the shot's file is NAME.png
    std::string what;  // what the screen shows
};

// Levels 0..4 of the forged set, with the codes changed so that the
// reveals after levels 0, 1 and 2 show a full, a partial and an empty code.
Bytes forge_showcase_levels();

// The runner's script: level 0 solved within its limit, then the easy bonus
// game with removals and its tally; level 1 over the limit and the hard
// bonus game; level 2 far over it; level 3; in level 4 the sound box and
// the quit question; the high-score table with a typed name; the farewell. The game runs with the runner's default
// start time.
std::string forge_showcase_script();

// The shots the script takes, in order.
const std::vector<ShowcaseShot>& forge_showcase_shots();
