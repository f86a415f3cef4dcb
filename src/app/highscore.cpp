// The high-score table, its file and its screen.
#include "app/highscore.h"

#include <cstring>
#include <string>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "input/name_entry.h"
#include "platform/dos.h"
#include "puzzle/game_state.h"
#include "ui/boxes.h"
#include "ui/code_buttons.h"

HighScoreTable highscores;
int32_t qualify_score;
int32_t shown_score;

namespace {

constexpr const char* HIGHSCORE_FILE = "QUENDA.DAT";
constexpr const char* HIGHSCORE_PICTURE = "ZARORI12.PIC";
constexpr const char* DEFAULT_NAME = "QUENDARIK";
constexpr const char* EMPTY_NAME = "NO NAME";
constexpr int SORTED_ENTRIES = 10;  // entry 10 is carried along untouched
constexpr int SHOWN_ROWS = 9;
constexpr int NAME_CHARS = HIGHSCORE_NAME_SIZE - 1;
constexpr int SCORES_BYTES = HIGHSCORE_ENTRIES * 4;

// The file layout: 11 little-endian scores, then the 11 name fields.
void serialise(uint8_t* bytes) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        const uint32_t v = static_cast<uint32_t>(highscores.scores[k]);
        for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    std::memcpy(bytes + SCORES_BYTES, highscores.names, sizeof highscores.names);
}

void deserialise(const uint8_t* bytes) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; ++k) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[k * 4 + b]) << (8 * b);
        highscores.scores[k] = static_cast<int32_t>(v);
    }
    std::memcpy(highscores.names, bytes + SCORES_BYTES, sizeof highscores.names);
}

// A field from the file may lack its terminator: it ends after 14 bytes.
std::string name_of(int entry) {
    const char* field = highscores.names[entry];
    size_t n = 0;
    while (n < static_cast<size_t>(NAME_CHARS) && field[n] != 0) ++n;
    return std::string(field, n);
}

void set_name(int entry, const std::string& name) {
    char* field = highscores.names[entry];
    std::memset(field, 0, HIGHSCORE_NAME_SIZE);
    std::memcpy(field, name.data(), name.size() < NAME_CHARS ? name.size() : NAME_CHARS);
}

int16_t row_y(int rank) {
    if (rank == 1) return 44;
    return static_cast<int16_t>(57 + 9 * (rank - 2));
}

void draw_screen() {
    mouse_hide();
    begin_frame();
    copy_to_screen(SCRATCH_BUFFER);
    for (int rank = 1; rank <= SHOWN_ROWS; ++rank) {
        const int entry = 10 - rank;
        const int16_t y = row_y(rank);
        const uint8_t colour = rank == 1 ? 40 : 0;
        draw_number(DISPLAY_MEMORY, rank, 60, y, 15, -1);
        draw_number(DISPLAY_MEMORY, highscores.scores[entry], 180, y, colour, -1);
        draw_text(DISPLAY_MEMORY, name_of(entry).c_str(), 200, y, colour, -1);
    }
    const std::string line =
        "Deine Punkte " + std::to_string(shown_score) + "  Dein Highscore " + std::to_string(game.best_score);
    draw_text(DISPLAY_MEMORY, line.c_str(), -1, 133, 36, -1);
    show_frame();
}

}  // namespace

void highscore_load() {
    const int handle = dos_open_read(HIGHSCORE_FILE);
    if (handle < 0) return;
    // A short file replaces only the bytes it holds; the rest stays.
    uint8_t bytes[HIGHSCORE_FILE_SIZE];
    serialise(bytes);
    const int32_t got = dos_read(handle, bytes, HIGHSCORE_FILE_SIZE);
    dos_close(handle);
    if (got > 0) deserialise(bytes);
}

void highscore_save() {
    uint8_t bytes[HIGHSCORE_FILE_SIZE];
    serialise(bytes);
    dos_write_file(HIGHSCORE_FILE, bytes, HIGHSCORE_FILE_SIZE);
}

void highscore_reset() {
    for (int k = 0; k < SORTED_ENTRIES; ++k) {
        highscores.scores[k] = 300 + 250 * k;
        set_name(k, DEFAULT_NAME);
    }
    highscore_save();
}

void highscore_sort() {
    // Bubble passes that never swap equal scores, so ties keep their order.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i < SORTED_ENTRIES - 1; ++i) {
            if (highscores.scores[i] > highscores.scores[i + 1]) {
                const int32_t s = highscores.scores[i];
                highscores.scores[i] = highscores.scores[i + 1];
                highscores.scores[i + 1] = s;
                char n[HIGHSCORE_NAME_SIZE];
                std::memcpy(n, highscores.names[i], HIGHSCORE_NAME_SIZE);
                std::memcpy(highscores.names[i], highscores.names[i + 1], HIGHSCORE_NAME_SIZE);
                std::memcpy(highscores.names[i + 1], n, HIGHSCORE_NAME_SIZE);
                swapped = true;
            }
        }
    }
    qualify_score = highscores.scores[1];
}

void highscore_screen() {
    load_picture(SCRATCH_BUFFER, HIGHSCORE_PICTURE);
    qualify_score = highscores.scores[1];
    shown_score = game.score;

    // One name per opening: a table of negative scores would otherwise let
    // the score of 0 left after the entry qualify again. Clearing the table
    // opens the entry once more.
    bool name_entered = false;
    for (;;) {
        draw_screen();
        if (!name_entered && game.score > qualify_score) {
            std::string name = enter_name(150);
            if (name.empty()) name = EMPTY_NAME;
            highscores.scores[0] = game.score;
            set_name(0, name);
            highscore_sort();
            highscore_save();
            game.score = 0;
            name_entered = true;
            continue;
        }

        mouse_show();
        bool redraw = false;
        while (!redraw) {
            wait_click();
            if (in_zone(CODE_CLEAR_ZONE, mouse.x, mouse.y)) {
                const uint8_t yes = confirm_box(CONFIRM_CLEAR_HIGH_SCORES);
                load_picture(SCRATCH_BUFFER, HIGHSCORE_PICTURE);  // the box used buffer 4
                if (yes == 1) {
                    highscore_reset();
                    game.score = shown_score;
                    // Test against the fresh table, so the score can enter it
                    // as the clear button promises.
                    qualify_score = highscores.scores[1];
                    name_entered = false;
                }
                redraw = true;
            } else if (in_zone(CODE_OK_ZONE, mouse.x, mouse.y)) {
                return;
            }
        }
    }
}
