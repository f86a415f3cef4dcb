// Level result, scoring, the pass-code reveal and the bonus tally.
#pragma once

// Runs the level solved sequence. Returns true when the game goes on with
// the next level start, false when it has ended (back to the title).
bool level_solved();
// Dissolves the result pieces in and rates the pushes against the move
// limit: within it easy bonus, up to 15 over hard bonus, more none (with
// the poor-result effect).
void show_result();

// Adds the level's points: 50 times the level number for each push saved
// (and one), then 15 or, without a bonus game, 5 times the level number.
void score_level();

// Shows the next level's pass code on the pass-code picture until a click.
void reveal_pass_code();

// After a bonus game: counts the removed tiles into the score, 6 points
// each, on the tally screen.
void bonus_tally();

// Dissolves in the tally screen's header pieces.
void tally_header();
