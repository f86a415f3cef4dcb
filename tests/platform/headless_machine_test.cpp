// The headless machine's clock, trace, display state and exit paths.
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/headless_fixture.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"
#include "platform/sound_drivers.h"

namespace {

using HeadlessDevices = HeadlessFixture;

// Reads the mouse without end. Each read costs one virtual millisecond, so only the time limit can
// stop the loop. Setting the mouse by hand feeds the reads without a script, so the run cannot end
// early because a script is used up.
[[noreturn]] void poll_forever() {
    headless_set_mouse(0, 0, 1);
    uint16_t b, x, y;
    for (;;) mouse_driver_read(&b, &x, &y);
}

// Time here is virtual: it starts at 0 and moves by the delays asked for, plus 1 ms for each mouse
// read or key poll. The sums are 250, then 250 + 7 = 257, then 257 + 3 = 260.
TEST_F(HeadlessDevices, ClockAdvancesByDelaysAndPolls) {
    EXPECT_EQ(headless_now_ms(), 0u);
    clock_delay_ms(250);
    EXPECT_EQ(headless_now_ms(), 250u);
    uint16_t b, x, y;
    for (int i = 0; i < 7; ++i) mouse_driver_read(&b, &x, &y);
    EXPECT_EQ(headless_now_ms(), 257u);
    // A poll costs its millisecond even when it finds no key, which lets a loop that only polls
    // reach a later moment.
    for (int i = 0; i < 3; ++i) key_waiting();
    EXPECT_EQ(headless_now_ms(), 260u);
    // A key read with a key there does not wait.
    headless_push_key('q');
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(headless_now_ms(), 260u);
    clock_delay_ms(0);
    EXPECT_EQ(headless_now_ms(), 260u);
}

// The start lies two seconds before the end of a leap day, so a short run crosses the minute,
// hour, day and month at once.
TEST_F(HeadlessDevices, TimeOfDayAndCalendarFollowTheVirtualClock) {
    int64_t start = 0;
    ASSERT_TRUE(headless_parse_time("2024-02-29T23:59:58", &start));
    headless_set_start_time(start);
    int minute = -1, second = -1;
    clock_time_of_day(&minute, &second);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 58);
    EXPECT_EQ(clock_calendar_seconds(), start);
    clock_delay_ms(999);
    clock_time_of_day(&minute, &second);
    EXPECT_EQ(second, 58);  // whole seconds only
    clock_delay_ms(1);
    clock_time_of_day(&minute, &second);
    EXPECT_EQ(second, 59);
    // The delays now add up to 999 + 1 + 61000 = 62000 ms, and 23:59:58 plus 62 s is 00:01:00 on
    // the next day.
    clock_delay_ms(61000);
    clock_time_of_day(&minute, &second);
    EXPECT_EQ(minute, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(clock_calendar_seconds(), start + 62);
}

TEST_F(HeadlessDevices, DefaultStartIsNoonOfTheFirstDayOf2000) {
    int minute = -1, second = -1;
    clock_time_of_day(&minute, &second);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 0);
    int64_t expected = 0;
    // Minute and second are 0 at the start of every hour, so only this comparison of full calendar
    // seconds pins the hour and the date.
    ASSERT_TRUE(headless_parse_time("2000-01-01T12:00:00", &expected));
    EXPECT_EQ(clock_calendar_seconds(), expected);
}

// The epoch counts only in rows with ok set; in refused rows the 0 is filler and is not compared.
struct TimeCase {
    const char* text;
    bool ok;
    int64_t epoch;
};

// The good rows include one second past the signed 32-bit range and one second before 1970. Since
// -1 is a valid result, success must be told from the return value and not from the epoch. The bad
// rows cover days the month lacks (1900 is no leap year, 2000 is), fields out of range, and any
// departure from the exact layout.
TEST_F(HeadlessDevices, ParsesCalendarTimes) {
    const TimeCase cases[] = {
        {"1970-01-01T00:00:00", true, 0},
        {"1970-01-02T00:00:01", true, 86401},
        {"2000-01-01T12:00:00", true, 946728000},
        {"2000-02-29T00:00:00", true, 951782400},
        {"2038-01-19T03:14:08", true, 2147483648LL},
        {"1969-12-31T23:59:59", true, -1},
        {"2001-02-29T00:00:00", false, 0},
        {"1900-02-29T00:00:00", false, 0},
        {"2000-13-01T00:00:00", false, 0},
        {"2000-00-01T00:00:00", false, 0},
        {"2000-04-31T00:00:00", false, 0},
        {"2000-01-01T24:00:00", false, 0},
        {"2000-01-01T12:60:00", false, 0},
        {"2000-01-01 12:00:00", false, 0},
        {"2000-01-01T12:00", false, 0},
        {"2000-01-01T12:00:00Z", false, 0},
        {"2000-1-01T12:00:00", false, 0},
        {"", false, 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 12345, so a parse that reports success without storing a result is
        // caught.
        int64_t epoch = 12345;
        EXPECT_EQ(headless_parse_time(c.text, &epoch), c.ok);
        if (c.ok) {
            EXPECT_EQ(epoch, c.epoch);
        }
    }
}

// Each line starts with the virtual time of its event: 12, then 12 + 3 = 15, then 15 + 1000 =
// 1015. File and driver calls take no virtual time, and delays and closing a file leave no line.
TEST_F(HeadlessDevices, TraceLinesCarryTheVirtualTimeInOrder) {
    write("ZARORI0.PAL", std::string(768, '\1'));
    vga_set_mode(VGA_MODE_GRAPHICS);
    clock_delay_ms(12);
    const int h = dos_open_read("ZARORI0.PAL");
    dos_close(h);
    clock_delay_ms(3);
    dos_open_read("NOPE.PIC");
    ASSERT_TRUE(dos_write_file("QUENDA.DAT", "abcdefghi", 9));
    // The second field is BX, which carries the function number that the trace shows as "voice 5".
    DriverRegs regs{0, 5, 0, 0, 0, 0};
    voice_driver_call(HEADLESS_POOL_SEGMENT, &regs);
    vga_set_mode(42);  // not a mode: ignored, not traced
    clock_delay_ms(1000);
    vga_set_mode(VGA_MODE_TEXT);
    EXPECT_EQ(headless_trace(),
              "0 mode 19\n"
              "12 open ZARORI0.PAL\n"
              "15 missing NOPE.PIC\n"
              "15 write QUENDA.DAT 9\n"
              "15 voice 5\n"
              "1015 mode 3\n");
}

// Pages, DAC and page numbers are first set to values other than the expected ones, so each check
// shows that the mode set itself changed them.
TEST_F(HeadlessDevices, GraphicsModeClearsBothPagesAndResetsTheDac) {
    std::memset(vga_page(0), 7, VGA_PAGE_SIZE);
    std::memset(vga_page(1), 9, VGA_PAGE_SIZE);
    uint8_t all[256 * 3];
    std::memset(all, 33, sizeof all);
    vga_set_dac(0, 256, all);
    vga_set_draw_page(1);
    vga_set_shown_page(1);
    vga_set_mode(VGA_MODE_GRAPHICS);
    EXPECT_EQ(vga_mode(), VGA_MODE_GRAPHICS);
    EXPECT_EQ(vga_draw_page(), 0);
    EXPECT_EQ(vga_shown_page(), 0);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < VGA_PAGE_SIZE; i += 997) ASSERT_EQ(vga_page(p)[i], 0) << p << " " << i;
    uint8_t rgb[3];
    vga_get_dac(255, rgb);
    // The OR of the three components is 0 only if each of them is 0.
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
    vga_get_dac(15, rgb);
    EXPECT_EQ(rgb[0], 63);  // colour 15 (the console's) is white
    // Loading 0..254 leaves 255 as the mode set it.
    vga_set_dac(0, 255, all);
    vga_get_dac(254, rgb);
    EXPECT_EQ(rgb[2], 33);
    vga_get_dac(255, rgb);
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
}

TEST_F(HeadlessDevices, DacLoadsSkipRegistersOutsideAndKeepSixBits) {
    uint8_t rgb[6 * 3];
    // The top two bits are set in each byte and the low six hold its index, so a register that
    // keeps six bits reads back the index. Register 255 takes the third triple, bytes 6 to 8,
    // hence blue 8.
    for (int i = 0; i < 18; ++i) rgb[i] = static_cast<uint8_t>(0xC0 | i);
    vga_set_dac(253, 6, rgb);  // 253..255 loaded, 256..258 skipped
    uint8_t got[3];
    vga_get_dac(253, got);
    EXPECT_EQ(got[0], 0);
    vga_get_dac(255, got);
    EXPECT_EQ(got[2], 8);
    // The triples are meant for registers -2, -1 and 0. The skipped ones still use up their bytes,
    // so register 0 gets bytes 6 to 8.
    vga_set_dac(-2, 3, rgb);  // only register 0, from the third triple
    vga_get_dac(0, got);
    EXPECT_EQ(got[0], 6);
    EXPECT_EQ(got[2], 8);
    vga_get_dac(1, got);
    EXPECT_EQ(got[0], 0);  // the default: blue 42
    EXPECT_EQ(got[2], 42);
}

TEST_F(HeadlessDevices, PagesAreDistinctAndOtherNumbersMeanPageZero) {
    EXPECT_NE(vga_page(0), vga_page(1));
    EXPECT_EQ(vga_page(2), vga_page(0));
    EXPECT_EQ(vga_page(-1), vga_page(0));
    vga_set_draw_page(1);
    vga_set_shown_page(1);
    EXPECT_EQ(vga_draw_page(), 1);
    EXPECT_EQ(vga_shown_page(), 1);
    // Both pages are 1 at this point, so reading 0 afterwards shows that a bad number selects page
    // 0 and is not just ignored.
    vga_set_draw_page(5);
    vga_set_shown_page(-3);
    EXPECT_EQ(vga_draw_page(), 0);
    EXPECT_EQ(vga_shown_page(), 0);
}

TEST_F(HeadlessDevices, PointerFlagFollowsDriverFunctions) {
    headless_set_mouse(10, 10, 0);
    mouse_driver_show();
    EXPECT_TRUE(headless_pointer_shown());
    mouse_driver_reset();
    EXPECT_FALSE(headless_pointer_shown());
    uint16_t b, x, y;
    // The driver reports twice the screen column, so 320 stands for column 160, while the row is
    // reported as it is.
    mouse_driver_read(&b, &x, &y);
    EXPECT_EQ(x, 320);  // the reset centres the pointer
    EXPECT_EQ(y, 100);
    mouse_driver_show();
    mouse_driver_hide();
    EXPECT_FALSE(headless_pointer_shown());
}

// EXPECT_EXIT runs its statement in a child process. The clock of the test itself therefore stays
// at 100 ms for the second exit check, and the files read in between are those the child wrote on
// its way out.
TEST_F(HeadlessDevices, PassingTheTimeLimitEndsWithStatus4AndWritesFiles) {
    headless_set_max_ms(100);
    headless_set_trace_file(path("trace.txt").c_str());
    headless_set_console_file(path("console.txt").c_str());
    vga_set_mode(VGA_MODE_TEXT);
    clock_delay_ms(100);  // at the limit is not past it
    EXPECT_EQ(headless_now_ms(), 100u);
    EXPECT_EXIT(clock_delay_ms(1), ::testing::ExitedWithCode(4), "");
    EXPECT_EQ(read("trace.txt"), "0 mode 3\n");
    // A blank text screen is 25 rows with trailing spaces trimmed, so only the newlines remain.
    EXPECT_EQ(read("console.txt"), std::string(25, '\n'));
    // A tight polling loop cannot outrun it either.
    EXPECT_EXIT(poll_forever(), ::testing::ExitedWithCode(4), "");
}

TEST_F(HeadlessDevices, ProgramExitKeepsItsStatus) {
    for (int status : {0, 1, 7}) EXPECT_EXIT(program_exit(status), ::testing::ExitedWithCode(status), "");
}

// Registers are loaded with distinct values so that an untouched one can be told from an answer. A
// call nobody answers leaves AX as it was, while a failing voice call sets AX to 1 and keeps the
// others checked here.
TEST_F(HeadlessDevices, SoundDriversAnswerOnlyWhereResident) {
    // A voice block that is not the forge's driver file: its initialisation
    // fails, and every other call answers AX = 1 the same way.
    DriverRegs regs{0x1111, 3, 0x2222, 0x3333, 0x4444, 0x5555};
    voice_driver_call(0x2000, &regs);
    EXPECT_EQ(regs.ax, 1);
    EXPECT_EQ(regs.bx, 3);
    EXPECT_EQ(regs.cx, 0x2222);
    EXPECT_EQ(regs.es, 0x5555);
    regs.ax = 0x1111;
    regs.bx = 6;
    voice_driver_call(0x2000, &regs);
    EXPECT_EQ(regs.ax, 1);
    EXPECT_EQ(regs.bx, 6);
    // The FM driver answers on its own vector only, and not at all when off.
    DriverRegs fm{0x7777, 8, 1, 2, 3, 4};
    fm_driver_interrupt(0x81, &fm);
    EXPECT_EQ(fm.ax, 0x7777);
    headless_set_fm_driver(false, 0x80);
    fm_driver_interrupt(0x80, &fm);
    EXPECT_EQ(fm.ax, 0x7777);
    // With the driver off its interrupt vector reads as 0.
    EXPECT_EQ(dos_get_vector(0x80), 0u);
    headless_set_fm_driver(true, 0x80);
    fm_driver_interrupt(0x80, &fm);
    EXPECT_EQ(fm.ax, 0) << "the reset is done";
    EXPECT_EQ(fm.bx, 8);
    // The failed voice calls are traced, but the two FM calls that found no driver are not.
    EXPECT_EQ(headless_trace(), "0 voice 3\n0 voice 6\n0 fm 8\n");
}

}  // namespace

// The in-process feeding hooks: what each read reports, a key pushed by the
// hook at a blocking read, no hook in script mode, and reset removing them.
std::string hook_log;
// Runs before the read looks at the machine's state, so the key or mouse position set here already
// serves that same read.
void log_read(HeadlessRead kind) {
    hook_log += kind == HEADLESS_READ_MOUSE ? "m" : kind == HEADLESS_READ_KEY_POLL ? "p" : "w";
    if (kind == HEADLESS_READ_KEY_WAIT) headless_push_key('z');
    if (kind == HEADLESS_READ_MOUSE) headless_set_mouse(7, 9, 2);
}
// The line comes without its newline; the brackets set it apart from the letters of the reads.
void log_trace(const char* line) { hook_log += std::string("[") + line + "]"; }

TEST_F(HeadlessDevices, ReadAndTraceHooksFeedAndWatchTheMachine) {
    hook_log.clear();
    headless_set_read_hook(log_read);
    headless_set_trace_hook(log_trace);
    uint16_t b = 0, x = 0, y = 0;
    mouse_driver_read(&b, &x, &y);
    EXPECT_EQ(b, 2);  // set by the hook before the read looked
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 9);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(key_read(), 'z');  // would end the run without the hook's key
    headless_push_key('a');
    EXPECT_EQ(key_read(), 'a');  // a key there: no wait
    clock_delay_ms(5);
    vga_set_mode(VGA_MODE_TEXT);
    // The log in order: m for the mouse read, p for key_waiting, p and w for the key_read that
    // found nothing, p for the one that found 'a', then the mode line. A key_read thus polls first
    // and waits only if no key is there; the delay calls no hook.
    EXPECT_EQ(hook_log, "mppwp[mode 3]");

    hook_log.clear();
    // The script's wait keeps it from being used up, which would end the run at the next read.
    ASSERT_TRUE(headless_set_script("wait 1\n"));
    mouse_driver_read(&b, &x, &y);
    EXPECT_EQ(hook_log, "") << "a script feeds the machine alone";

    headless_reset();
    vga_set_mode(VGA_MODE_TEXT);
    // With the hook gone nothing supplies a key during the read, and a blocking read without one
    // would end the run.
    headless_push_key('k');
    key_read();
    EXPECT_EQ(hook_log, "") << "reset removes the hooks";
}
