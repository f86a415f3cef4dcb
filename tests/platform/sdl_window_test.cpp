// The windowed backend itself under SDL's dummy video driver, with window
// events injected: a press that arrives together with a motion lands where
// the pointer went, a press over the bars is none, F12 writes a shot and never reaches the game, and a
// present of only the changed parts leaves the window as a whole present
// would; on a real X11 window (sdl_window_x11.sh) also the window the
// X server shows.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"
#include "platform/sdl/inject.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/stop_signals.h"
#include "platform/settings/player_files.h"
#include "platform/window/keymap.h"
#include "platform/window/machine.h"
#include "support/scratch_dir.h"

[[noreturn]] void program_exit(int status) { std::exit(status); }

namespace {

namespace fs = std::filesystem;

class SdlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ZELTOX_TEST_VIDEO=x11 (under an X server of the test's own):
        // the real window, whose changed parts the game sends itself.
        const char* video = std::getenv("ZELTOX_TEST_VIDEO");
        on_x11 = video != nullptr && std::strcmp(video, "x11") == 0;
        ::setenv("SDL_VIDEODRIVER", on_x11 ? "x11" : "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = make_scratch_dir("zeltox-sdl");
        sdl_settings = Settings{};
        sdl_pictures_dir = root + "/shots";
        sdl_config_file = root + "/config/zeltox.conf";
        opened = sdl_window_open();
    }
    static void TearDownTestSuite() {
        sdl_window_close();
        fs::remove_all(root);
    }
    void SetUp() override {
        ASSERT_TRUE(opened) << "the dummy video driver could not open a window";
        vga_set_mode(VGA_MODE_GRAPHICS);
        mouse_driver_reset();
        while (key_waiting()) key_read();
    }

    // Reads as the game's click-wait makes them: the position with one
    // read, then the buttons with the next, until a press is seen. The
    // events arrive between the first pass's two reads, as when they come
    // while the buttons read sleeps.
    template <typename Arrive>
    static void wait_press(Arrive arrive, uint16_t* cx, uint16_t* dy, int* reads) {
        uint16_t buttons = 0, x = 0, y = 0, ignored = 0;
        for (*reads = 0; *reads < 40;) {
            mouse_driver_read(&ignored, &x, &y);
            if (*reads == 0) arrive();
            mouse_driver_read(&buttons, &ignored, &ignored);
            *reads += 2;
            if (buttons != 0) break;
        }
        *cx = x;
        *dy = y;
    }

    // Pumps until the window surface has the size asked for: an X server
    // answers a resize a little later.
    static void settle_size(int w, int h) {
        sdl_inject_window_size(w, h);
        for (int i = 0; i < 200 && sdl_window_pixels().size() != static_cast<size_t>(w) * h; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sdl_pump();
        }
    }

    static inline std::string root;
    static inline bool opened = false;
    static inline bool on_x11 = false;
};

TEST_F(SdlWindow, APressArrivingWithAMotionLandsWhereThePointerWent) {
    // The default window: 960 x 720 points for 640 x 200 driver units.
    struct Case {
        int from_x, from_y, to_x, to_y;
    };
    const Case cases[] = {{30, 36, 900, 360}, {900, 700, 15, 18}, {480, 360, 483, 364}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to_x) + "," + std::to_string(c.to_y));
        sdl_inject_motion(c.from_x, c.from_y);
        uint16_t buttons = 0, x = 0, y = 0;
        mouse_driver_read(&buttons, &x, &y);
        mouse_driver_read(&buttons, &x, &y);
        ASSERT_EQ(x, c.from_x * 640 / 960);
        int reads = 0;
        wait_press(
            [&c]() {
                sdl_inject_motion(c.to_x, c.to_y);
                sdl_inject_button(c.to_x, c.to_y, true);
            },
            &x, &y, &reads);
        EXPECT_EQ(x, c.to_x * 640 / 960);
        EXPECT_EQ(y, c.to_y * 200 / 720);
        EXPECT_LE(reads, 4);
        sdl_inject_button(c.to_x, c.to_y, false);
        for (int i = 0; i < 8; ++i) mouse_driver_read(&buttons, &x, &y);
        EXPECT_EQ(buttons, 0);
    }
}

// Whether the game's mouse sees a button down within 6 reads (a press shows
// within 4).
bool press_seen() {
    uint16_t buttons = 0, x = 0, y = 0;
    for (int i = 0; i < 6; ++i) {
        mouse_driver_read(&buttons, &x, &y);
        if (buttons != 0) return true;
    }
    return false;
}

TEST_F(SdlWindow, APressOnABarIsNoPressOfTheGamesMouse) {
    struct Point {
        int x, y;
    };
    struct Shape {
        int w, h;
        std::vector<Point> bars;  // points beside the 4:3 picture
        Point picture;            // a point on it
    };
    const Shape shapes[] = {
        {1400, 700, {{100, 350}, {1300, 350}, {0, 0}, {1399, 699}, {232, 350}}, {700, 350}},  // picture x 233..1165
        {700, 900, {{350, 50}, {350, 850}, {0, 186}, {699, 899}}, {350, 450}},                // picture y 187..711
        {1200, 720, {{60, 360}, {1140, 360}}, {600, 360}},                                    // picture x 120..1079
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        sdl_inject_window_size(shape.w, shape.h);
        for (const Point& bar : shape.bars) {
            SCOPED_TRACE("bar " + std::to_string(bar.x) + "," + std::to_string(bar.y));
            sdl_inject_motion(bar.x, bar.y);
            sdl_inject_button(bar.x, bar.y, true);
            EXPECT_FALSE(press_seen());
            // Still held while the pointer comes onto the picture, and let go there.
            sdl_inject_motion(shape.picture.x, shape.picture.y);
            EXPECT_FALSE(press_seen());
            sdl_inject_button(shape.picture.x, shape.picture.y, false);
            EXPECT_FALSE(press_seen());
        }
        // A press on the picture after them is one, and its release comes
        // even when the button is let go over a bar.
        sdl_inject_motion(shape.picture.x, shape.picture.y);
        sdl_inject_button(shape.picture.x, shape.picture.y, true);
        EXPECT_TRUE(press_seen());
        const Point bar = shape.bars.front();
        sdl_inject_motion(bar.x, bar.y);
        sdl_inject_button(bar.x, bar.y, false);
        uint16_t buttons = 1, x = 0, y = 0;
        for (int i = 0; i < 8; ++i) mouse_driver_read(&buttons, &x, &y);
        EXPECT_EQ(buttons, 0);
    }
    sdl_inject_window_size(960, 720);
}

TEST_F(SdlWindow, F12WritesAShotAndNeverReachesTheGame) {
    uint8_t* page = vga_page(0);
    for (int i = 0; i < VGA_PAGE_SIZE; ++i) page[i] = static_cast<uint8_t>(i / 320);
    sdl_inject_key(HOST_KEY_F12);
    sdl_inject_key(HOST_KEY_F12);
    EXPECT_FALSE(key_waiting()) << "F12 must not enter the key buffer";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sdl_pictures_dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 4u) << "two shots, each with its 4:3 copy";
    for (const std::string& n : names) EXPECT_EQ(n.rfind("zeltox-", 0), 0u) << n;
    // A key the game does see still does.
    sdl_inject_key(HOST_KEY_ESCAPE);
    ASSERT_TRUE(key_waiting());
    EXPECT_EQ(key_read(), 27);
}

TEST_F(SdlWindow, ChangedPartsPresentAsAWholePresentWould) {
    // Each case changes the page (and maybe the pointer) after a whole
    // present; the partial present that follows must leave the window as
    // a whole present of the new page does.
    struct Change {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        int pointer_x, pointer_y;  // driver's pointer in window points, -1: hidden
    };
    const Case cases[] = {
        {"a strip of rows and a single pixel", {{100, 57, 40, 7}, {5, 199, 1, 1}}, 480, 360},
        {"the last column", {{319, 0, 1, 200}}, -1, -1},
        {"the last pixel", {{319, 199, 1, 1}}, -1, -1},
        {"the first pixel and the first row", {{0, 0, 1, 1}, {0, 1, 320, 1}}, -1, -1},
        {"two apart in the same rows", {{78, 100, 31, 25}, {218, 100, 20, 20}}, -1, -1},
        {"both sides of a cell edge", {{7, 40, 1, 1}, {8, 41, 1, 1}}, -1, -1},
        {"the pointer in the bottom right corner", {}, 958, 718},
        {"the pointer moved off the top left", {{150, 150, 2, 2}}, 1, 1},
    };
    // The window as it opens, and with bars beside and above the picture.
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{960, 720}, {1000, 600}, {960, 800}};
    uint8_t* page = vga_page(0);
    for (const Size& size : sizes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(size.w) + "x" + std::to_string(size.h));
            settle_size(size.w, size.h);
            for (int i = 0; i < VGA_PAGE_SIZE; ++i) page[i] = static_cast<uint8_t>((i * 7) ^ (i / 320));
            mouse_driver_hide();
            ASSERT_TRUE(sdl_window_present(true));
            for (const Change& ch : c.changes)
                for (int y = ch.y; y < ch.y + ch.h; ++y)
                    for (int x = ch.x; x < ch.x + ch.w; ++x) page[y * 320 + x] ^= 0x5A;
            if (c.pointer_x >= 0) {
                sdl_window_mouse_at(c.pointer_x, c.pointer_y);
                mouse_driver_show();
            }
            ASSERT_TRUE(sdl_window_present(false));
            const std::vector<uint32_t> partial = sdl_window_pixels();
            ASSERT_FALSE(partial.empty());
            // What the X server shows after the changed parts went to it.
            const std::vector<uint32_t> server = sdl_window_server_pixels();
            if (on_x11) {
                ASSERT_EQ(server.size(), partial.size()) << "the changed parts did not go to the server";
            }
            ASSERT_TRUE(sdl_window_present(true));
            const std::vector<uint32_t> whole = sdl_window_pixels();
            ASSERT_EQ(partial.size(), whole.size());
            size_t wrong = 0, wrong_server = 0;
            for (size_t i = 0; i < whole.size(); ++i) wrong += partial[i] != whole[i];
            EXPECT_EQ(wrong, 0u) << "pixels that differ from a whole present";
            for (size_t i = 0; i < server.size(); ++i) wrong_server += server[i] != (whole[i] & 0xFFFFFFu);
            EXPECT_EQ(wrong_server, 0u) << "pixels the X server shows that differ from a whole present";
            EXPECT_FALSE(sdl_window_present(false)) << "nothing changed: nothing is presented";
            // The bars are black.
            if (size.w == 1000) {
                EXPECT_EQ(whole[300 * 1000 + 0], 0u);
                EXPECT_EQ(whole[300 * 1000 + 999], 0u);
            }
            if (size.h == 800) {
                EXPECT_EQ(whole[0 * 960 + 480], 0u);
                EXPECT_EQ(whole[799 * 960 + 480], 0u);
            }
        }
    settle_size(960, 720);
    mouse_driver_hide();
}

TEST_F(SdlWindow, FullscreenAndSizeAreWrittenBackKeepingTheFile) {
    fs::create_directories(root + "/config");
    { std::ofstream(sdl_config_file) << "# my settings\nscale = 3\nfullscreen = no\n"; }
    sdl_window_toggle_fullscreen();
    sdl_window_remember_now();
    std::ifstream in(sdl_config_file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "# my settings\nscale = 3\nfullscreen = yes\n");
    sdl_window_toggle_fullscreen();
    sdl_window_remember_now();
    std::ifstream again(sdl_config_file);
    std::stringstream ss2;
    ss2 << again.rdbuf();
    // Back in a window; the dummy driver keeps the desktop's size, which is
    // then remembered too.
    EXPECT_EQ(ss2.str().rfind("# my settings\nscale = 3\nfullscreen = no\n", 0), 0u) << ss2.str();
}

// A player who resizes the window and then closes the game from the task
// manager (SIGTERM) or the terminal (SIGINT) keeps the new size: the
// write-back that waits a second is done before the end. With nothing
// waiting, the signal ends the game at once.
TEST_F(SdlWindow, AStopSignalEndsTheGameAfterTheWaitingWriteBack) {
    struct Case {
        int sig;
        bool resized;
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}};
    int w = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + (c.resized ? " after a resize" : " with nothing waiting"));
        sdl_window_remember_now();  // nothing left waiting from earlier tests
        fs::create_directories(root + "/config");
        { std::ofstream(sdl_config_file) << "scale = 3\n"; }
        w += 8;
        EXPECT_EXIT(
            {
                sdl_stop_signals_install();
                if (c.resized) sdl_inject_window_size(w, w * 3 / 4);
                std::raise(c.sig);
                // Only a pump finishes the write-back; without one waiting the
                // handler has ended the game already.
                if (!c.resized) std::_Exit(99);
                for (int i = 0; i < 100; ++i) sdl_wait(10000);
                std::_Exit(98);
            },
            ::testing::ExitedWithCode(128 + c.sig), "");
        std::ifstream in(sdl_config_file);
        std::stringstream ss;
        ss << in.rdbuf();
        if (c.resized)
            EXPECT_EQ(ss.str(),
                      "scale = 3\nwindow-size = " + std::to_string(w) + "x" + std::to_string(w * 3 / 4) + "\n");
        else
            EXPECT_EQ(ss.str(), "scale = 3\n");
    }
}

}  // namespace
