// The level set: the input as the level file, loaded, searched for every
// pass code it holds and one from the input, played with pushes from the
// input on three of its levels with every board drawing, and saved.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/pass_code.h"
#include "fuzz/fuzz_support.h"
#include "gfx/screen.h"
#include "puzzle/draw.h"
#include "puzzle/game_state.h"
#include "puzzle/level_set.h"
#include "puzzle/match.h"
#include "puzzle/push.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("VIDUVI.LEV", data, size);
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    load_level_set("VIDUVI.LEV");
    FuzzTail tail{data, size};

    for (int level = 0; level < LEVEL_COUNT; ++level) {
        if (!level_is_complete(game.level_set[level])) continue;
        std::memcpy(game.entered_code, game.level_set[level].code, CODE_LENGTH);
        find_level_by_code();
    }
    for (uint8_t& symbol : game.entered_code) symbol = tail.byte();
    find_level_by_code();

    const uint8_t levels[] = {0, static_cast<uint8_t>(game.last_level), tail.byte()};
    for (const uint8_t level : levels) {
        game.level = level;
        load_start_field(level);
        draw_play_screen();
        for (int push = 0; push < 8; ++push) {
            push_zone_from_click(tail.int16(), tail.int16());
            if (tail.byte() & 1)
                push_tile();
            else
                push_tile_discard();
            ++game.moves;
            draw_counters();
            match_line(tail.byte() & 1, tail.int16());
            refill_step();
        }
        board_matches_goal(level);
        draw_bonus_screen();
        draw_digits(tail.int32(), tail.int16());
        draw_tile(tail.byte(), tail.int16(), tail.int16());
    }
    save_level_set("VIDUVI.LEV");
    return 0;
}
