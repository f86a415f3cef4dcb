// Level result, scoring, the pass-code reveal and the bonus tally.
#pragma once

// Runs the level solved sequence. Returns true when the game goes on with
// the next level start, false when it has ended (back to the title).
bool level_solved();
void show_result();
void score_level();
void reveal_pass_code();
void bonus_tally();
void tally_header();
