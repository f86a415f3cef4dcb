// The click zones of each screen: a click lands in at most one zone of its
// screen; on the play picture the strip buttons meet edge to edge and no
// push margin reaches into the board.
#include "puzzle/play_zones.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "app/sound_zones.h"
#include "app/title_zones.h"
#include "editor/editor_zones.h"
#include "gfx/screen.h"
#include "ui/box_zones.h"
#include "ui/code_buttons.h"

namespace {

struct Named {
    const char* name;
    ClickZone zone;
};

struct Screen {
    const char* name;
    std::vector<Named> zones;
};

// Zones are compared only within their own entry, so zones of different entries may overlap
// without failing anything. A new zone has to be added to its screen's row here, or the pixel test
// below never sees it.
const Screen SCREENS[] = {
    {"play",
     {{"push left", PUSH_LEFT_ZONE},
      {"push right", PUSH_RIGHT_ZONE},
      {"push top", PUSH_TOP_ZONE},
      {"push bottom", PUSH_BOTTOM_ZONE},
      {"task", STRIP_TASK_ZONE},
      {"restart", STRIP_RESTART_ZONE},
      {"sound", STRIP_SOUND_ZONE},
      {"new game", STRIP_NEW_GAME_ZONE},
      {"quit", STRIP_QUIT_ZONE}}},
    {"title", {{"editor", TITLE_EDITOR_ZONE}, {"play", TITLE_PLAY_ZONE}, {"quit", TITLE_QUIT_ZONE}}},
    {"sound box", {{"music", SOUND_MUSIC_ZONE}, {"effects", SOUND_EFFECTS_ZONE}, {"leave", SOUND_LEAVE_ZONE}}},
    {"yes/no box", {{"yes", BOX_YES_ZONE}, {"no", BOX_NO_ZONE}}},
    {"code buttons", {{"clear", CODE_CLEAR_ZONE}, {"ok", CODE_OK_ZONE}, {"symbols", CODE_SYMBOL_ROW_ZONE}}},
    {"editor",
     {{"record", EDITOR_RECORD_ZONE},
      {"test", EDITOR_TEST_ZONE},
      {"redraw", EDITOR_REDRAW_ZONE},
      {"leave", EDITOR_LEAVE_ZONE},
      {"previous tile", EDITOR_PREVIOUS_TILE_ZONE},
      {"next tile", EDITOR_NEXT_TILE_ZONE},
      {"pick tile", EDITOR_PICK_TILE_ZONE},
      {"previous level", EDITOR_PREVIOUS_LEVEL_ZONE},
      {"next level", EDITOR_NEXT_LEVEL_ZONE},
      {"start field", EDITOR_START_FIELD_ZONE},
      {"goal to start", EDITOR_GOAL_TO_START_ZONE},
      {"pass code", EDITOR_PASS_CODE_ZONE},
      {"save", EDITOR_SAVE_ZONE},
      {"goal field", EDITOR_GOAL_ZONE}}},
};

TEST(ScreenZones, EveryPixelBelongsToAtMostOneZoneOfItsScreen) {
    // Asks in_zone about each pixel instead of comparing rectangles, so the edges count exactly as
    // a click would meet them.
    for (const Screen& screen : SCREENS)
        for (int16_t y = 0; y < SCREEN_HEIGHT; ++y)
            for (int16_t x = 0; x < SCREEN_WIDTH; ++x) {
                // No hit is fine, since a click may land between zones; two would mean that one
                // click answers to two buttons.
                int hits = 0;
                for (const Named& z : screen.zones) hits += in_zone(z.zone, x, y) ? 1 : 0;
                ASSERT_LE(hits, 1) << screen.name << ": " << x << ", " << y;
            }
}

// The title's buttons cover the strip's whole width, so any click on the
// strip picks one of them.
TEST(ScreenZones, TitleButtonsCoverTheStripEdgeToEdge) {
    // The right edge is inclusive, hence the + 1: a larger left would leave a dead column, a
    // smaller one would make the two share pixels.
    EXPECT_EQ(TITLE_PLAY_ZONE.left, TITLE_EDITOR_ZONE.right + 1);
    EXPECT_EQ(TITLE_QUIT_ZONE.left, TITLE_PLAY_ZONE.right + 1);
    // The four corners are enough for the outer edges: by the joins above, the play button lies
    // between the other two and reaches neither side.
    for (int16_t y : {TITLE_BUTTONS_TOP, TITLE_BUTTONS_BOTTOM})
        for (int16_t x : {int16_t{0}, int16_t{SCREEN_WIDTH - 1}})
            EXPECT_TRUE(in_zone(TITLE_EDITOR_ZONE, x, y) || in_zone(TITLE_QUIT_ZONE, x, y)) << x << ", " << y;
}

TEST(PlayZones, StripButtonsMeetEdgeToEdgeAndLeaveX319Free) {
    // Must stay in left-to-right order, because each button is compared with the one before it.
    const ClickZone strip[] = {STRIP_TASK_ZONE, STRIP_RESTART_ZONE, STRIP_SOUND_ZONE, STRIP_NEW_GAME_ZONE,
                               STRIP_QUIT_ZONE};
    for (size_t i = 1; i < std::size(strip); ++i) EXPECT_EQ(strip[i].left, strip[i - 1].right + 1) << i;
    for (const ClickZone& z : strip) {
        EXPECT_EQ(z.top, STRIP_TOP);
        // A hit on the bottom row shows that the button reaches down to the screen's last line. It
        // also means the miss at 319, tried on the same row, can only come from x.
        EXPECT_TRUE(in_zone(z, z.left, SCREEN_HEIGHT - 1));
        EXPECT_FALSE(in_zone(z, 319, SCREEN_HEIGHT - 1));
    }
    EXPECT_EQ(BONUS_STRIP_LEFT, STRIP_SOUND_ZONE.left + 1);
}

TEST(PlayZones, PushMarginsLieOutsideEveryBoardCell) {
    for (int col = 1; col <= 6; ++col)
        for (int row = 1; row <= 6; ++row) {
            const int16_t x = board_cell_x(col), y = board_cell_y(row);
            // The pitch includes the gap to the next cell, so the last column and the last two
            // rows of each step are left out.
            for (int dy = 0; dy < CELL_PITCH_Y - 2; ++dy)
                for (int dx = 0; dx < CELL_PITCH_X - 1; ++dx)
                    for (const ClickZone& z : {PUSH_LEFT_ZONE, PUSH_RIGHT_ZONE, PUSH_TOP_ZONE, PUSH_BOTTOM_ZONE})
                        ASSERT_FALSE(in_zone(z, static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)))
                            << col << "," << row;
        }
    // The loop takes its positions from these same functions, so a shifted board could still clear
    // the margins; fixed numbers for the last cell catch that.
    EXPECT_EQ(board_cell_x(6), 169);
    EXPECT_EQ(board_cell_y(6), 140);
}

}  // namespace
