// The page's sound glue (web/audio.cpp, built natively on the window half)
// answers the shared sequence of driver calls as the window and the
// headless machine do, and hands each call the stand-ins answered to the
// worklet's copy with its bytes and its frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/sound_stand_in.h"
#include "platform/opl_core.h"
#include "platform/dos.h"
#include "support/driver_call_table.h"
#include "support/sound_files.h"

// Of platform/web/web.h, which this test may not include: the glue's entry
// and the page's side it calls (here the test's own).
void web_audio_open(OplCore core);
bool web_audio_start(int rate, OplCore core);
double web_audio_clock();
void web_audio_origin(int64_t frames);
void web_audio_forward(bool voice, const DriverRegs& regs, SoundCallData data, int64_t stamp);
int64_t sdl_now_us();
bool sdl_wait(int64_t max_us);
void web_audio_tick();
int64_t web_audio_quiet_us(int64_t step_us);

namespace {

// What the glue needs of the rest of the page: Web Audio there, a wall
// clock and an output clock the test sets, and a wait that never runs in
// these sequences.
int64_t now_us = 0;
double output_seconds = -1;

struct Forwarded {
    bool voice;
    DriverRegs regs;
    SoundCallData data;
    int64_t stamp;
};
std::vector<Forwarded> forwarded;
std::vector<int64_t> origins;

void open_page() {
    now_us = 0;
    output_seconds = -1;
    forwarded.clear();
    origins.clear();
    web_audio_open(OPL_CORE_DEFAULT);
}

void fm(uint16_t bx, uint16_t ax = 0, uint16_t cx = 0, uint16_t dx = 0) {
    DriverRegs r{ax, bx, cx, dx, 0, 0};
    fm_driver_interrupt(driver_table::FM_VECTOR, &r);
}

}  // namespace

bool web_audio_start(int, OplCore) { return true; }
double web_audio_clock() { return output_seconds; }
void web_audio_origin(int64_t frames) { origins.push_back(frames); }
void web_audio_forward(bool voice, const DriverRegs& regs, SoundCallData data, int64_t stamp) {
    forwarded.push_back({voice, regs, data, stamp});
}
int64_t sdl_now_us() { return now_us; }
bool sdl_wait(int64_t) { return false; }

TEST(DriverCallsPage, AnswersTheSharedTable) {
    open_page();
    driver_table::run_calls();
}

// Only the calls our stand-ins answered go over, with the registers the
// game made them with: not those on another vector, nor those into a
// driver file the machine does not know.
TEST(DriverCallsPage, HandsOverTheCallsTheStandInsAnswered) {
    open_page();
    driver_table::run_calls();
    const struct {
        bool voice;
        uint16_t bx, ax;
    } want[] = {
        {false, FM_SET_STATUS_ADDRESS, driver_table::FM_STATUS},
        {false, FM_RESET, driver_table::MARK},
        {true, VD_VERSION, driver_table::MARK},
        {true, VD_INIT, driver_table::MARK},
        {true, VD_SET_STATUS_ADDRESS, driver_table::MARK},
    };
    ASSERT_EQ(forwarded.size(), std::size(want));
    for (size_t i = 0; i < forwarded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forwarded[i].voice, want[i].voice);
        EXPECT_EQ(forwarded[i].regs.bx, want[i].bx);
        EXPECT_EQ(forwarded[i].regs.ax, want[i].ax);
        EXPECT_EQ(forwarded[i].data.size, 0u);
    }
}

// A call's stamp is the stand-ins' frame: by the wall clock until the
// output's clock runs, then by that clock from the frame it started at.
// A piece's call carries its bytes.
TEST(DriverCallsPage, StampsCallsWithTheFrameOfTheClockThatRuns) {
    open_page();
    now_us = 200000;  // before the first click
    fm(FM_PLAY, 0x38, 0, 0x0500);
    now_us = 400000;
    output_seconds = 0.25;  // the output has run a quarter of a second
    fm(FM_STOP);
    now_us = 9000000;  // the wall clock no longer counts
    output_seconds = 1.25;
    fm(FM_SET_CLOCK, 1193);
    const int64_t before = 200000 * int64_t{SOUND_RATE} / 1000000, at_start = 400000 * int64_t{SOUND_RATE} / 1000000;
    const int64_t origin = at_start - static_cast<int64_t>(0.25 * SOUND_RATE);
    ASSERT_EQ(forwarded.size(), 3u);
    EXPECT_EQ(forwarded[0].stamp, before);
    EXPECT_EQ(forwarded[0].data.at, 0x5038u);
    EXPECT_EQ(forwarded[0].data.size, MUSIC_DATA_LIMIT - 0x38);
    EXPECT_EQ(forwarded[1].stamp, at_start);
    EXPECT_EQ(forwarded[2].stamp, origin + static_cast<int64_t>(1.25 * SOUND_RATE));
    EXPECT_EQ(origins, std::vector<int64_t>{origin});
}

// How long a still screen's wait may sleep: until the piece can end, by the
// output's clock; a moment, once, for an end the game has not read; the
// step where nothing can be told yet.
TEST(DriverCallsPage, TellsHowLongTheMusicsStatusStaysAsItIs) {
    constexpr int64_t STEP_US = 50000;
    open_page();
    output_seconds = 0;
    const sound_files::Bytes piece = sound_files::cmf(1000, 1, sound_files::one_note(40));  // 40 ms
    for (size_t i = 0; i < piece.size(); ++i) *dos_memory(0x0500, static_cast<uint16_t>(i)) = piece[i];
    fm(FM_SET_STATUS_ADDRESS, 0, 0, 0x0400);
    fm(FM_SET_CLOCK, 1193);
    fm(FM_SET_INSTRUMENTS, 40, 1, 0x0500);
    fm(FM_PLAY, 56, 0, 0x0500);
    EXPECT_EQ(web_audio_quiet_us(STEP_US), STEP_US) << "the calls not yet taken";
    output_seconds = 0.001;
    web_audio_tick();
    EXPECT_NEAR(static_cast<double>(web_audio_quiet_us(STEP_US)), 39000, 1000);
    output_seconds = 0.035;
    web_audio_tick();
    EXPECT_EQ(web_audio_quiet_us(STEP_US), 10000) << "no shorter than the output clock's steps";
    output_seconds = 0.045;
    web_audio_tick();
    EXPECT_EQ(web_audio_quiet_us(STEP_US), 0) << "the end, not yet read";
    EXPECT_EQ(web_audio_quiet_us(STEP_US), STEP_US) << "a wait that does not read it";
    EXPECT_EQ(dos_peek(0x0400, 0), 0);
    EXPECT_EQ(web_audio_quiet_us(STEP_US), 1000000) << "nothing plays: the longest sleep";
}
