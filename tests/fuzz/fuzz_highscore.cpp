// The high-score table: the input as the table file, loaded, shown with or
// without a name entry, sorted and saved.
#include <cstddef>
#include <cstdint>

#include "app/highscore.h"
#include "fuzz/fuzz_support.h"
#include "gfx/screen.h"
#include "platform/headless/headless.h"
#include "puzzle/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reset();
    fuzz_put_file("QUENDA.DAT", data, size);
    set_video_mode(DISPLAY_MODE_GRAPHICS);
    highscore_load();
    FuzzTail tail{data, size};
    game.score = tail.int32();
    game.best_score = game.score;
    // The screen asks for a name when the score beats entry 1; the script
    // must answer it, or the run would wait for keys that never come.
    const bool asks = game.score > highscores.scores[1];
    const char* script = asks ? "type zx\nkey 13\nclick 200 180\n" : "click 200 180\n";
    if (!headless_set_script(script)) return 0;
    highscore_screen();
    highscore_sort();
    highscore_save();
    return 0;
}
