// The high-score table, its file and its screen.
#pragma once
#include <cstdint>

constexpr int HIGHSCORE_ENTRIES = 11;
constexpr int HIGHSCORE_NAME_SIZE = 15;
constexpr int HIGHSCORE_FILE_SIZE = 209;

// In memory the compiler may pad this record; the file is always the
// 209 bytes of the 11 scores followed by the 11 names.
struct HighScoreTable {
    int32_t scores[HIGHSCORE_ENTRIES];
    char names[HIGHSCORE_ENTRIES][HIGHSCORE_NAME_SIZE];
};

// The table as the game holds it; entry 0 is the best.
extern HighScoreTable highscores;
// The score a game must reach to enter the table (set by the screen).
extern int32_t qualify_score;
// The game's score as the screen shows it, kept over a table reset.
extern int32_t shown_score;

// Reads QUENDA.DAT over the table; a short file replaces only what it
// holds, a missing one leaves the table. Before every showing of the table.
void highscore_load();

// Writes the table whole to QUENDA.DAT, or nothing.
void highscore_save();

// Puts the ten default entries back (the clear button's answer).
void highscore_reset();

// Sorts entries 0..9 best first; equal scores keep their order.
void highscore_sort();

// The high-score screen: shows the table, lets a qualifying game score
// enter it with a name, and waits for OK; the clear button resets the table
// after a confirmation. Called at the end of a game and at shutdown.
void highscore_screen();
