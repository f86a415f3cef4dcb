// Which file holds what: the list the forge writes.
#include <cstring>

#include "forge_art.h"
#include "screens.h"

// Ties picture numbers to the functions that draw them and collects the data set in memory as
// named byte blocks. forge_data_set gets its numbered screens through forge_screen, so a new
// picture needs both a case in the switch and a number in the loop. Nothing is written to disk
// here; the list order is the order of writing.
Canvas forge_screen(int number) {
    switch (number) {
        case 0: return make_play_screen();
        case 3: return make_code_screen();
        case 4: return make_editor_screen();
        case 6: return make_bonus_screen(false);
        case 7: return make_task_screen();
        case 8: return make_result_pieces();
        case 9: return make_title_screen();
        case 10: return make_record_screen();
        case 11: return make_bonus_screen(true);
        case 12: return make_score_screen();
        case 13: return make_farewell_screen();
        default: return make_canvas(FORGE_SCREEN_WIDTH, FORGE_SCREEN_HEIGHT, 0);
    }
}

std::vector<ForgeFile> forge_data_set() {
    std::vector<ForgeFile> files;
    const auto add = [&files](const std::string& name, Bytes bytes, bool players_file) {
        files.push_back({name, std::move(bytes), players_file});
    };
    // A .PIC is the bare pixel bytes, with no header: a 320x200 canvas gives 64000 bytes.
    const auto picture_file = [](const Canvas& c) { return Bytes(c.pixels.begin(), c.pixels.end()); };

    add("ZARORI0.PIC", picture_file(forge_screen(0)), false);
    add("ZARORI1.PIC", picture_file(forge_tile_canvas()), false);
    // 1 is the tile sheet added above; 2 and 5 have no case in forge_screen and would come out all
    // black.
    for (int n : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13})
        add("ZARORI" + std::to_string(n) + ".PIC", picture_file(forge_screen(n)), false);
    Bytes palette(FORGE_PALETTE_SIZE);
    forge_palette(palette.data());
    add("ZARORI0.PAL", palette, false);
    for (int n = 2; n <= 4; ++n)
        add("REZIRA" + std::to_string(n) + ".PCC", forge_box_image(n), false);
    add("Z88.FNT", forge_font(), false);
    add("VIDUVI.LEV", forge_level_set(), true);
    for (int n = 1; n <= 4; ++n) add("ZELO" + std::to_string(n) + ".MSD", forge_music(n), false);
    for (int n = 1; n <= 3; ++n) add("S" + std::to_string(n) + ".VOC", forge_effect(n), false);
    add("SCT.DAT", forge_voice_driver(), false);
    return files;
}
