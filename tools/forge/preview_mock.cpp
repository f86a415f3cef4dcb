// Mock-ups of the screens as the game composes them: the pictures with a
// level's tiles, counters and texts at the game's drawing places. They are
// for review only; the game does its own drawing.
#include <algorithm>
#include <cstring>

#include "forge_art.h"
#include "preview.h"
#include "screens.h"

namespace {

// Composes sample pictures of the play, task, result, code, bonus, editor, score and message
// screens by painting over the forge's own backgrounds, then writes them as PNGs. One level record
// supplies the boards, pass code, start tile and move limit, while scores, names and counters are
// fixed samples. Small helpers hold the placing rules, and write_mockups calls them in paint
// order, so a later call covers an earlier one. Finished canvases collect in a list and are
// written only after the last one is composed.
constexpr int RECORD = 135;

// Both boards are 8 x 8 bytes stored column by column, cell = col * 8 + row, and only columns and
// rows 1 to 6 are drawn. The code holds symbol numbers counted from 1; 0 leaves its slot empty.
struct Level {
    uint8_t code[5];
    int move_limit;
    int start_tile;
    uint8_t goal[64];
    uint8_t start[64];
};

Level level_record(int index) {
    static const Bytes set = forge_level_set();
    Level l{};
    // A set too short for this record yields an all-zero level, whose boards draw no tiles. The
    // index counts from 0 and must not be negative.
    if (set.size() < static_cast<size_t>((index + 1) * RECORD)) return l;
    // Packed layout: code in bytes 0..4, limit at 5, start tile at 6, goal in 7..70, start in
    // 71..134, 135 bytes in all. Record 12 begins at byte 1620.
    const uint8_t* r = set.data() + index * RECORD;
    std::memcpy(l.code, r, 5);
    l.move_limit = r[5];
    l.start_tile = r[6];
    std::memcpy(l.goal, r + 7, 64);
    std::memcpy(l.start, r + 71, 64);
    return l;
}

// The game's text rules: 6-pixel cells, a space advances 3, x below 0
// centres by the number of characters.
void text(Canvas& c, const std::string& s, int x, int y, uint8_t colour) {
    // Spaces count as full 6-pixel cells here. 22 characters take 132 pixels and start at x 94; a
    // line wider than the screen starts at 0.
    if (x < 0) x = std::max(0, (320 - static_cast<int>(s.size()) * 6) / 2);
    draw_small_text(c, x, y, s, colour);
}

// Right-aligned: the last cell ends just before x = right, so 12 with right 312 starts at 300.
void number(Canvas& c, long value, int right, int y, uint8_t colour) {
    const std::string s = std::to_string(value);
    draw_small_text(c, std::max(0, right - static_cast<int>(s.size()) * 6), y, s, colour);
}

void digits(Canvas& c, long value, int y) {
    static const Canvas sheet = forge_tile_canvas();
    const std::string s = std::to_string(value);
    // The last digit stays at x 294 and longer values grow to the left: 48215 starts at 294 - 64 =
    // 230.
    int x = 294 - 16 * (static_cast<int>(s.size()) - 1);
    for (char ch : s) {
        // Digit cells sit 16 rows apart in the sheet but 24 rows are copied, so digit 3 takes rows
        // 60..83. The value must not be negative, since a minus sign would give a negative row
        // offset.
        paste(c, x, y, sheet, 303, 12 + 16 * (ch - '0'), 16, 24, false);
        x += 16;
    }
}

// x0, y0 is the corner of cell (1, 1). Column 3, row 2 reads field[26] and lands at x0 + 64, y0 +
// 26; a 0 leaves the background showing.
void board(Canvas& c, const uint8_t* field, int x0, int y0) {
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col)
            if (field[col * 8 + row] != 0)
                paste_tile(c, field[col * 8 + row], x0 + 32 * (col - 1), y0 + 26 * (row - 1));
}

void pointer(Canvas& c, int x, int y) {
    static const Canvas sheet = forge_tile_canvas();
    paste(c, x, y, sheet, 280, 0, 11, 16, true);
}

// The source corners are inclusive, hence the + 1: 0, 0, 135, 125 copies 136 x 126 pixels.
void piece(Canvas& c, const Canvas& pieces, int l, int t, int r, int b, int x, int y) {
    paste(c, x, y, pieces, l, t, r - l + 1, b - t + 1, true);
}

// An empty list gives the bare box, for callers that place their own text.
Canvas on_black_box(int number, const std::vector<std::string>& lines) {
    Canvas c = make_canvas(320, 200, 0);
    const BoxPlace at = forge_box_place(number);
    const Canvas box = forge_box_picture(number);
    paste(c, at.x, at.y, box, 0, 0, box.width, box.height, false);
    for (size_t i = 0; i < lines.size(); ++i)
        text(c, lines[i], -1, 30 + 10 * static_cast<int>(i), i == 0 ? UI_WHITE : UI_BLACK);
    return c;
}

}  // namespace

bool write_mockups(const std::string& dir, std::string* error) {
    const Level l = level_record(12);
    std::vector<std::pair<std::string, Canvas>> shots;

    Canvas play = forge_screen(0);
    board(play, l.start, 9, 10);
    paste_tile(play, l.start_tile, 228, 9);
    digits(play, 48215, 95);
    digits(play, 7, 146);
    number(play, 12, 312, 8, UI_BLACK);
    number(play, l.move_limit, 310, 130, UI_HIGHLIGHT);
    pointer(play, 150, 120);
    shots.push_back({"mock_play.png", play});

    Canvas task = forge_screen(7);
    board(task, l.goal, 66, 24);
    // Taken before the text line is added, so the thumbnail below shrinks the bare task picture.
    const Canvas task_plain = task;
    text(task,
         ".... zu schaffen in maximal > " + std::to_string(l.move_limit - 4) + " bis " + std::to_string(l.move_limit) +
             " Zuegen !",
         -1, 183, UI_WHITE);
    shots.push_back({"mock_task.png", task});

    Canvas thumb = forge_screen(0);
    // Halves the task picture by taking every second pixel, from x 66..262 and y 24..182 into x
    // 213..311 and y 41..120.
    for (int k = 0; k < 80; ++k)
        for (int j = 0; j < 99; ++j) plot(thumb, 213 + j, 41 + k, pixel_at(task_plain, 66 + 2 * j, 24 + 2 * k));
    board(thumb, l.start, 9, 10);
    paste_tile(thumb, l.start_tile, 228, 9);
    digits(thumb, 3, 146);
    number(thumb, 12, 312, 8, UI_BLACK);
    number(thumb, l.move_limit, 310, 130, UI_HIGHLIGHT);
    shots.push_back({"mock_thumbnail.png", thumb});

    const Canvas pieces = forge_screen(8);
    Canvas result = forge_screen(0);
    board(result, l.goal, 9, 10);
    piece(result, pieces, 0, 0, 135, 125, 40, 40);
    piece(result, pieces, 0, 139, 205, 199, 110, 23);
    // Copied before any verdict is pasted, so each of the three pictures carries only its own.
    Canvas over = result, far = result;
    piece(result, pieces, 210, 139, 319, 167, 185, 27);
    piece(over, pieces, 221, 168, 307, 179, 190, 37);
    piece(far, pieces, 211, 183, 315, 195, 185, 37);
    for (Canvas* s : {&result, &over, &far}) {
        digits(*s, 51230, 95);
        digits(*s, 14, 146);
        number(*s, 12, 312, 8, UI_BLACK);
    }
    shots.push_back({"mock_result_within.png", result});
    shots.push_back({"mock_result_over.png", over});
    shots.push_back({"mock_result_far.png", far});

    Canvas tally = forge_screen(6);
    piece(tally, pieces, 160, 0, 310, 138, 30, 26);
    piece(tally, pieces, 0, 139, 205, 199, 110, 23);
    piece(tally, pieces, 210, 139, 319, 167, 185, 27);
    digits(tally, 51296, 95);
    digits(tally, 11, 146);
    shots.push_back({"mock_tally.png", tally});

    Canvas reveal = result;
    const Canvas code = forge_screen(3);
    Canvas strip = code;
    // Symbol s is cut from x 64 * (s - 1) of the top strip, so symbol 3 comes from x 128.
    for (int i = 0; i < 5; ++i)
        if (l.code[i] > 0) paste(strip, 64 * i, 76, code, 64 * (l.code[i] - 1), 0, 64, 64, false);
    // Moves rows 76..140 to the top. The caption must follow, because it is written across the
    // cards.
    paste(reveal, 0, 0, strip, 0, 76, 320, 65, true);
    text(reveal, "Pass-Code LEVEL Nr. 13", -1, 54, UI_BLACK);
    shots.push_back({"mock_reveal.png", reveal});

    Canvas refusal = forge_screen(3);
    // Fills three slots with symbols 1 to 3; the last two stay empty.
    for (int i = 0; i < 3; ++i) paste(refusal, 64 * i, 76, code, 64 * i, 0, 64, 64, false);
    text(refusal, "PASSWORT SCHON VORHANDEN !", -1, 66, UI_RED);
    shots.push_back({"mock_code_refusal.png", refusal});

    Canvas record = forge_screen(10);
    board(record, l.goal, 9, 10);
    digits(record, 0, 146);
    number(record, 12, 312, 8, UI_BLACK);
    number(record, 4, 310, 130, UI_HIGHLIGHT);
    text(record, "CREAT LEVEL", 220, 50, UI_HIGHLIGHT);
    text(record, "LEVEL", 220, 60, UI_BLACK);
    number(record, 12, 280, 60, UI_BLACK);
    text(record, "SPIELFELD !", 220, 70, UI_HIGHLIGHT);
    shots.push_back({"mock_record.png", record});

    Canvas bonus = forge_screen(11);
    board(bonus, l.goal, 9, 10);
    paste_tile(bonus, 5, 228, 9);
    paste_tile(bonus, 33, 268, 9);
    number(bonus, 17, 299, 35, UI_HIGHLIGHT);
    text(bonus, " 42 ", 248, 56, UI_WHITE);
    digits(bonus, 9, 146);
    shots.push_back({"mock_bonus.png", bonus});

    Canvas editor = forge_screen(4);
    board(editor, l.goal, 9, 10);
    paste_tile(editor, 23, 210, 9);
    text(editor, "LEVEL", 205, 70, UI_BLACK);
    number(editor, 12, 270, 70, UI_BLACK);
    text(editor, "ORIGINALFELD !", 205, 80, UI_HIGHLIGHT);
    text(editor, "ORG. ZUEGE " + std::to_string(l.move_limit - 4), 205, 120, UI_BLACK);
    text(editor, "SPIELZUEGE " + std::to_string(l.move_limit), 205, 130, UI_BLACK);
    shots.push_back({"mock_editor.png", editor});

    Canvas scores = forge_screen(12);
    const int row_y[9] = {44, 57, 66, 75, 84, 93, 102, 111, 120};
    for (int k = 1; k <= 9; ++k) {
        const uint8_t colour = k == 1 ? UI_HIGHLIGHT : UI_BLACK;
        number(scores, k, 60, row_y[k - 1], UI_WHITE);
        // Sample scores fall by 250 a row, from 2550 to 550.
        number(scores, 300 + 250 * (10 - k), 180, row_y[k - 1], colour);
        text(scores, k == 4 ? "ANNA MARIA 1" : "QUENDARIK", 200, row_y[k - 1], colour);
    }
    text(scores, "Deine Punkte 48215  Dein Highscore 48215", -1, 133, UI_YELLOW);
    // Six characters of 6 pixels end at x 220, where the cursor block begins.
    text(scores, "KLAUS_", 220 - 36, 150, UI_WHITE);
    fill_box(scores, 220, 150, 225, 157, 120);
    shots.push_back({"mock_scores.png", scores});

    Canvas sound = on_black_box(2, {});
    text(sound, "Kein CMF-Treiber", 84, 51, UI_WHITE);
    text(sound, "Kein VOC-Treiber", 84, 61, UI_WHITE);
    text(sound, "AUS", 150, 82, UI_WHITE);
    text(sound, "AN", 150, 102, UI_WHITE);
    shots.push_back({"mock_sound.png", sound});
    // The " " entry keeps its 10-pixel row, so the question starts at y 50.
    shots.push_back({"mock_confirm.png", on_black_box(3, {"PROGRAMM BEENDEN ?", " ", "Wollen Sie wirklich",
                                                          "das PROGRAMM verlassen", "???"})});
    shots.push_back(
        {"mock_message.png", on_black_box(4, {"SOUNDBLASTER", "SORRY es gibt nichts zum", "AN oder AUS schalten !",
                                              "Keine Karte gefunden oder", "Soundtreiber nicht gefunden oder",
                                              "zuwenig HAUPTSPEICHER frei LEIDER"})});

    Canvas title = forge_screen(9);
    static const Canvas sheet = forge_tile_canvas();
    paste(title, 78, 100, sheet, 40, 50, 31, 25, true);
    paste_tile(title, 44, 218, 100);
    pointer(title, 160, 168);
    shots.push_back({"mock_title.png", title});

    // Stops at the first failed write; pictures already written stay on disk.
    for (const auto& [name, canvas] : shots)
        if (!write_preview(dir, name, canvas, error)) return false;
    return true;
}
