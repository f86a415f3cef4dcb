// The showcase walk (see showcase.h). Every level is solved by undoing the
// pushes its start field was recorded with; pairs of pushes that cancel
// out (in from the left, back from the right) come first when a level is
// to be solved over its limit.
#include "showcase.h"

#include <cstring>

#include "levels.h"

namespace {

constexpr int RECORD_SIZE = 135;
constexpr int SHOWCASE_LEVELS = 5;

// Screen places of the game's click zones.
const char* const ANY = "click 1 1\n";
const char* const TITLE_PLAY = "click 150 165\n";
const char* const CODE_OK = "click 200 180\n";
const char* const BONUS_END = "click 250 190\n";
const char* const SOUND_BUTTON = "click 210 190\n";
const char* const SOUND_LEAVE = "click 100 145\n";
const char* const BOX_OK = "click 100 100\n";
const char* const QUIT_BUTTON = "click 300 190\n";
const char* const SCORES_LEAVE = "click 200 180\n";

int row_y(int row) { return 10 + 26 * (row - 1) + 13; }
int col_x(int col) { return 9 + 32 * (col - 1) + 16; }

std::string push_click(uint8_t side, int line) {
    int x = 0, y = 0;
    switch (side) {
    case 1: x = 205, y = row_y(line); break;  // from the right
    case 2: x = col_x(line), y = 170; break;  // from the bottom
    case 3: x = 4, y = row_y(line); break;    // from the left
    default: x = col_x(line), y = 4; break;   // from the top
    }
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

uint8_t opposite(uint8_t side) { return static_cast<uint8_t>(side > 2 ? side - 2 : side + 2); }

// The pushes that solve a level after `detours` cancelling pairs.
std::string solve(int level, int detours) {
    std::string s;
    const std::vector<LevelPush> recorded = forge_level_pushes(level);
    // The pairs use a row the first undoing push does not touch.
    const LevelPush first = recorded.empty() ? LevelPush{1, 1} : recorded.back();
    const int row = (first.side == 1 || first.side == 3) && first.line == 6 ? 5 : 6;
    for (int i = 0; i < detours; ++i) s += push_click(3, row) + push_click(1, row);
    for (auto p = recorded.rbegin(); p != recorded.rend(); ++p) s += push_click(opposite(p->side), p->line);
    return s;
}

std::string shot(const char* name) { return std::string("shot ") + name + "\n"; }

// Pushes round the inner rows and columns of a bonus game; with thirty
// tiles on the board some of them land beside a tile of their family.
std::string bonus_pushes(int rounds) {
    std::string s;
    for (int i = 0; i < rounds; ++i)
        for (int k = 2; k <= 5; ++k) s += push_click(3, k) + push_click(4, k) + push_click(1, k) + push_click(2, k);
    return s;
}

}  // namespace

Bytes forge_showcase_levels() {
    Bytes set = forge_level_set();
    // The reveal after level L shows the code of level L + 1.
    const uint8_t partial[5] = {4, 0, 5, 0, 1};
    std::memcpy(&set[2 * RECORD_SIZE], partial, 5);
    std::memset(&set[3 * RECORD_SIZE], 0, 5);  // played, though not complete
    std::memset(&set[SHOWCASE_LEVELS * RECORD_SIZE], 0, set.size() - SHOWCASE_LEVELS * RECORD_SIZE);
    return set;
}

std::string forge_showcase_script() {
    const int limit1 = forge_level_push_count(1) + 4, limit2 = forge_level_push_count(2) + 4;
    std::string s;
    s += shot("title") + TITLE_PLAY;
    s += shot("code") + CODE_OK;
    s += shot("task") + ANY;
    s += shot("play") + solve(0, 0);
    s += shot("result_within") + ANY;
    s += shot("reveal_full") + ANY;
    s += shot("bonus_easy") + bonus_pushes(3) + BONUS_END;
    s += shot("tally") + ANY;
    // Level 1 a few pushes over its limit, level 2 far over.
    s += ANY + solve(1, (limit1 - forge_level_push_count(1)) / 2 + 1);
    s += shot("result_over") + ANY;
    s += shot("reveal_partial") + ANY;
    s += shot("bonus_hard") + BONUS_END;
    s += ANY + solve(2, (limit2 + 16 - forge_level_push_count(2)) / 2 + 1);
    s += shot("result_far") + ANY;
    s += shot("reveal_empty") + ANY;
    s += ANY + solve(3, 0);
    s += std::string(ANY) + ANY;  // the result, the reveal of level 4's code
    s += BONUS_END;
    s += ANY;  // level 4's task
    s += shot("play_level4") + SOUND_BUTTON;
    s += shot("sound") + SOUND_LEAVE;
    s += QUIT_BUTTON;
    s += shot("confirm_quit") + BOX_OK;  // yes
    s += shot("name_entry") + "type ZELTOX\nkey 13\n";
    s += shot("scores") + SCORES_LEAVE;
    s += shot("farewell") + ANY;
    return s;
}

const std::vector<ShowcaseShot>& forge_showcase_shots() {
    static const std::vector<ShowcaseShot> shots = {
        {"title", "the title"},
        {"code", "the pass-code screen"},
        {"task", "the task of level 0"},
        {"play", "level 0 at its start"},
        {"result_within", "level 0 solved within its limit"},
        {"reveal_full", "the code of level 1, all five symbols"},
        {"bonus_easy", "the easy bonus game"},
        {"tally", "the tally of the easy bonus game"},
        {"result_over", "level 1 solved over its limit"},
        {"reveal_partial", "the code of level 2, two slots empty"},
        {"bonus_hard", "the hard bonus game"},
        {"result_far", "level 2 solved far over its limit"},
        {"reveal_empty", "level 3, which has no code"},
        {"play_level4", "level 4 at its start"},
        {"sound", "the sound box"},
        {"confirm_quit", "the quit question"},
        {"name_entry", "the high-score table asking for a name"},
        {"scores", "the high-score table"},
        {"farewell", "the farewell picture"},
    };
    return shots;
}
