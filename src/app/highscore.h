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

extern HighScoreTable highscores;
extern int32_t qualify_score;
extern int32_t shown_score;

void highscore_load();
void highscore_save();
void highscore_reset();
void highscore_sort();
void highscore_screen();
