// The title menu through zeltox-headless on data files made here: start-up
// with and without the driver notice, the title frames with their strip,
// tile and clamped pointer, the button strip's bounds, and the shutdown
// with its farewell picture and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using e2e::Bytes;
using e2e::Picture;
using e2e::tile_colour;
using e2e::W;

constexpr int SIZE = 64000;
constexpr uint8_t POINTER_COLOUR = 250;
constexpr uint8_t FAREWELL_COLOUR = 30;
const char* const FAREWELL = "RAZERURURU ZELTOX 2 VERABSCHIEDET SICH ... BIS BALD";

// Run options every test passes: no driver stand-in, whatever the default.
const std::vector<std::string> NO_FM = {"--fm-driver", "off"};

// Tiles as solid colours with a transparent top-left pixel, a patterned
// gap row under the strip's tiles, and an arrow-shaped pointer at (280, 0).
Bytes tile_sheet() {
    Bytes sheet(SIZE, 0);
    for (int t = 1; t <= 71; ++t) {
        const int x0 = (t % 9) * 31, y0 = (t / 9) * 25;
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = x0; x < x0 + 31; ++x) sheet[y * W + x] = tile_colour(t);
        sheet[y0 * W + x0] = 0;
    }
    for (int x = 0; x < 280; ++x) sheet[74 * W + x] = static_cast<uint8_t>(x % 3 == 0 ? 0 : 180 + x % 20);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 11; ++x)
            if (x <= y && x + y < 22) sheet[y * W + 280 + x] = static_cast<uint8_t>(POINTER_COLOUR + (x + y) % 3);
    return sheet;
}

Bytes title_picture() {
    Bytes p(SIZE);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < W; ++x) p[y * W + x] = static_cast<uint8_t>(16 + (x / 8 + y / 8) % 32);
    return p;
}

Bytes palette_file() {
    Bytes p(768);
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
    p[0] = p[1] = p[2] = 0;
    p[300] = 63;                           // so the brightest byte is 63
    p[765] = 63, p[766] = 0, p[767] = 63;  // never reaches register 255
    return p;
}

class TitleRun : public ::testing::Test {
protected:
    void SetUp() override {
        box_.put("ZARORI1.PIC", sheet_);
        box_.put("ZARORI0.PAL", palette_);
        box_.put("ZARORI9.PIC", title_);
        box_.put("ZARORI13.PIC", Bytes(SIZE, FAREWELL_COLOUR));
    }

    e2e::RunResult run(const std::string& script, std::vector<std::string> options = {}) {
        options.insert(options.end(), NO_FM.begin(), NO_FM.end());
        options.insert(options.end(), {"--max-ms", "60000"});
        return box_.run(script, options);
    }

    std::string text_shot(const std::string& name) const {
        std::ifstream in(box_.dir() + "/shots/" + name + ".txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The title frame as its rules compose it: title picture, strip window
    // at s, tile t, pointer at (px, py), each leaving the picture under 0.
    Bytes frame(int s, int t, int px, int py) const {
        Bytes out = title_;
        auto sprite = [&](int sx, int sy, int w, int h, int tx, int ty) {
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const uint8_t p = sheet_[(sy + r) * W + sx + c];
                    const int to = (ty + r) * W + tx + c;
                    if (p != 0 && to >= 0 && to < SIZE) out[to] = p;
                }
        };
        sprite(s, 50, 31, 25, 78, 100);
        sprite((t % 9) * 31, (t / 9) * 25, 31, 24, 218, 100);
        sprite(280, 0, 11, 16, px, py);
        return out;
    }

    // The strip position and tile that make the shot a title frame with the
    // pointer at (px, py); {-1, -1} when none does.
    std::pair<int, int> match_frame(const Picture& shot, int px, int py) const {
        for (int t = 1; t <= 71; ++t) {
            if (shot.at(218 + 5, 100 + 5) != tile_colour(t)) continue;
            for (int s = 0; s < 250; ++s)
                if (frame(s, t, px, py) == shot.pixels) return {s, t};
        }
        return {-1, -1};
    }

    e2e::Sandbox box_;
    const Bytes sheet_ = tile_sheet();
    const Bytes title_ = title_picture();
    const Bytes palette_ = palette_file();
};

TEST_F(TitleRun, TitleToQuit) {
    const e2e::RunResult r =
        run("wait 6\n"
            "shot first\n"  // the first frame, on display
            "move 319 199\n"
            "wait 40\n"
            "shot corner\n"  // the pointer pushed into the corner
            "move 200 161\n"
            "wait 40\n"
            "shot above\n"  // a button down above the strip does nothing
            "down\nup\n"
            "wait 20\n"
            "shot still\n"
            "click 212 162\n"  // quit
            "click 200 180\n"  // leave the high-score screen
            "shot farewell\n"
            "click 10 10\n");
    ASSERT_EQ(r.status, 0) << r.errors;

    const Picture first = box_.shot("first");
    ASSERT_TRUE(first.loaded);
    const auto [s1, t1] = match_frame(first, 160, 100);  // the driver's reset centres the pointer
    EXPECT_EQ(s1, 0) << "the first frame shows the strip from 0 and already a tile";
    EXPECT_GE(t1, 1);
    // The shot's palette is the adapter's: 0..254 from the file, 255 as the mode left it.
    for (int i = 0; i < 255 * 3; ++i)
        ASSERT_EQ(first.palette[i], static_cast<uint8_t>((palette_[i] << 2) | (palette_[i] >> 4))) << i;
    EXPECT_EQ(first.palette[765] | first.palette[766] | first.palette[767], 0);

    const Picture corner = box_.shot("corner");
    const auto [s2, t2] = match_frame(corner, 308, 170);
    EXPECT_GT(s2, s1) << "clamped to (308, 170), and the strip has moved on";
    EXPECT_GE(t2, 1);

    const Picture above = box_.shot("above");
    EXPECT_GT(match_frame(above, 200, 161).first, s2);
    const Picture still = box_.shot("still");
    EXPECT_GT(match_frame(still, 200, 161).first, 0) << "still the title after the press at y 161";

    const Picture farewell = box_.shot("farewell");
    ASSERT_TRUE(farewell.loaded);
    EXPECT_EQ(farewell.pixels, Bytes(SIZE, FAREWELL_COLOUR));

    std::string console = std::string(FAREWELL) + "\n";
    for (int row = 1; row < 25; ++row) console += "\n";
    EXPECT_EQ(r.console, console);

    const std::vector<std::string> events = e2e::trace_events(r.trace);
    const std::vector<std::string> start = {
        "missing SCT.DAT",    "open ZARORI1.PIC", "open ZARORI0.PAL", "missing Z88.FNT",
        "missing VIDUVI.LEV", "mode 19",          "open ZARORI9.PIC", "missing QUENDA.DAT",
    };
    ASSERT_GE(events.size(), start.size() + 2);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + start.size()), start);
    EXPECT_EQ(events[events.size() - 2], "open ZARORI13.PIC");
    EXPECT_EQ(events.back(), "mode 3");
}

// One shot per title frame (a frame is two mouse reads and 5 ms), read
// back through a sheet whose strip row names its own column: the strip
// steps one column a frame and wraps after 249, the tile is picked on the
// first frame and then every 21st, and both sprites have their heights.
TEST(TitleFrames, StripWrapsAndTileChangesEvery21Frames) {
    constexpr uint8_t BACKGROUND = 5, GAP = 90;
    Bytes sheet(SIZE, 0);
    for (int t = 1; t <= 71; ++t) {
        const int x0 = (t % 9) * 31, y0 = (t / 9) * 25;
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = x0; x < x0 + 31; ++x) sheet[y * W + x] = tile_colour(t);
        // The row under each tile shows up if a sprite is drawn one row too tall.
        if (y0 + 24 < 200)
            for (int x = x0; x < x0 + 31; ++x) sheet[(y0 + 24) * W + x] = GAP;
    }
    for (int c = 0; c < 280; ++c) sheet[50 * W + c] = c < 250 ? static_cast<uint8_t>(1 + c) : 0;

    e2e::Sandbox box;
    box.put("ZARORI1.PIC", sheet);
    box.put("ZARORI9.PIC", Bytes(SIZE, BACKGROUND));
    box.put("ZARORI0.PAL", Bytes(768, 20));
    constexpr int FRAMES = 280;
    std::string script = "wait 7\n";
    for (int i = 0; i < FRAMES; ++i) script += "shot f" + std::to_string(i) + "\nwait 7\n";
    const e2e::RunResult r = box.run(script, {"--fm-driver", "off"});
    ASSERT_EQ(r.status, 3) << r.errors;

    std::vector<int> tiles;
    for (int i = 0; i < FRAMES; ++i) {
        // A GCC 12 false positive in std::string's inlined insert (optimised builds):
        // the overlap and the sizes it reports cannot occur for these short strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const Picture f = box.shot("f" + std::to_string(i));
#pragma GCC diagnostic pop
        ASSERT_TRUE(f.loaded) << i;
        ASSERT_EQ(f.at(78, 100), 1 + i % 250) << "frame " << i << ": strip position";
        ASSERT_EQ(f.at(78, 124), GAP) << "frame " << i << ": the strip is 25 rows tall";
        ASSERT_EQ(f.at(78, 125), BACKGROUND) << "frame " << i;
        ASSERT_EQ(f.at(77, 101), BACKGROUND) << "frame " << i;
        const int t = f.at(219, 101) - 100;
        ASSERT_TRUE(t >= 1 && t <= 71) << "frame " << i << ": a tile from the first frame on";
        ASSERT_EQ(f.at(219, 124), BACKGROUND) << "frame " << i << ": the tile is 24 rows tall";
        tiles.push_back(t);
    }
    int changes = 0, chances = 0;
    for (int i = 1; i < FRAMES; ++i) {
        if (i % 21 != 0) {
            ASSERT_EQ(tiles[i], tiles[i - 1]) << "frame " << i << " changed the tile";
        } else {
            ++chances;
            changes += tiles[i] != tiles[i - 1];
        }
    }
    // A new pick may repeat the old tile now and then, but not often.
    EXPECT_GE(changes, chances - 2) << "a new tile every 21 frames";
}

Bytes pcx(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax, const Bytes& stream) {
    Bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    const int16_t corners[] = {xmin, ymin, xmax, ymax};
    for (int i = 0; i < 4; ++i) {
        b[4 + 2 * i] = static_cast<uint8_t>(corners[i] & 0xFF);
        b[5 + 2 * i] = static_cast<uint8_t>((corners[i] >> 8) & 0xFF);
    }
    // A GCC 12 false positive in std::vector's inlined range insert (optimised
    // builds): the source range lies inside its array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    b.insert(b.end(), stream.begin(), stream.end());
#pragma GCC diagnostic pop
    return b;
}

Bytes repeated(const Bytes& unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Start-up files and the question box of the high-score screen from hostile
// files: the whole run from the title through the box to the farewell line
// still ends normally (and, in the sanitizer build, without a bad access).
TEST_F(TitleRun, HostileFilesStillReachTheFarewell) {
    struct Case {
        const char* name;
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"box of 32768 x 32768 with runs past the stream", "REZIRA3.PCC",
         pcx(0, 0, 32767, 32767, repeated({0xFF, 0x07}, 40000))},
        {"box with a negative width", "REZIRA3.PCC", pcx(300, 0, -32768, 150, repeated({0xC5, 0x09}, 100))},
        {"box whose width wraps to 0", "REZIRA3.PCC", pcx(-32768, -32768, 32767, 32767, Bytes(10, 0xC1))},
        {"box placed past the bottom", "REZIRA3.PCC", pcx(0, 0, 319, 199, repeated({0xFF, 0x03}, 1100))},
        {"box stream of run codes only", "REZIRA3.PCC", pcx(0, 0, 319, 199, Bytes(70000, 0xFF))},
        {"box stream ending in a run code", "REZIRA3.PCC", pcx(0, 0, 9, 9, {0xC3})},
        {"box header only", "REZIRA3.PCC", pcx(0, 0, 99, 99, {})},
        {"box shorter than its header", "REZIRA3.PCC", Bytes{10, 5, 1}},
        {"empty box", "REZIRA3.PCC", {}},
        {"one-byte tile sheet", "ZARORI1.PIC", Bytes{7}},
        {"long title picture", "ZARORI9.PIC", Bytes(70000, 8)},
        {"short palette", "ZARORI0.PAL", Bytes{63, 63}},
        {"long palette", "ZARORI0.PAL", Bytes(1000, 0xFF)},
        {"short font", "Z88.FNT", Bytes{0xFF, 0xFF, 0xFF}},
        {"long font", "Z88.FNT", Bytes(5000, 0xFF)},
        {"empty farewell picture", "ZARORI13.PIC", {}},
    };
    // Quit, open the clear-table question, answer no, leave, click the farewell.
    const std::string script =
        "wait 20\nclick 250 170\nwait 20\nclick 100 180\nwait 20\nclick 200 100\n"
        "wait 20\nclick 200 180\nwait 600\nclick 10 10\n";
    for (const Case& c : cases) {
        SetUp();
        box_.put("Z88.FNT", Bytes(2048, 0x1F));
        box_.put("REZIRA3.PCC", pcx(0, 0, 219, 99, repeated({0xFF, 0x09}, 400)));
        box_.put(c.file, c.bytes);
        const e2e::RunResult r = run(script);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.errors;
        EXPECT_EQ(r.console.substr(0, r.console.find('\n')), FAREWELL) << c.name;
        const std::vector<std::string> events = e2e::trace_events(r.trace);
        EXPECT_NE(std::find(events.begin(), events.end(), "open REZIRA3.PCC"), events.end())
            << c.name << ": the question box was opened";
    }
}

TEST_F(TitleRun, ButtonStripBounds) {
    enum Outcome { NOTHING, EDITOR, PLAY, QUIT };
    struct Case {
        const char* name;
        std::string script;
        Outcome outcome;
    } cases[] = {
        {"y 161 is above the strip", "click 150 161\n", NOTHING},
        {"x 106 is the editor", "click 106 162\n", EDITOR},
        {"x 107 plays", "click 107 162\n", PLAY},
        {"x 211 plays", "click 211 162\n", PLAY},
        {"x 212 quits", "click 212 162\n", QUIT},
        {"x 0 at the bottom is the editor", "click 0 199\n", EDITOR},
        {"the corner is clamped into quit", "click 319 199\n", QUIT},
        {"held down, play starts without a release", "move 150 170\ndown\n", PLAY},
        {"the right button counts", "click 300 180 2\n", QUIT},
    };
    for (const Case& c : cases) {
        const e2e::RunResult r = run("wait 30\n" + c.script + "wait 30\n");
        EXPECT_EQ(r.status, 3) << c.name << ": the script ran out";
        const std::vector<std::string> events = e2e::trace_events(r.trace);
        size_t title = 0;
        while (title < events.size() && events[title] != "open ZARORI9.PIC") ++title;
        ASSERT_LT(title, events.size()) << c.name;
        const std::string next = title + 1 < events.size() ? events[title + 1] : "";
        switch (c.outcome) {
        case NOTHING: EXPECT_EQ(next, "") << c.name; break;
        case EDITOR:
            // The editor opens with its warning box.
            EXPECT_NE(next.find("REZIRA4.PCC"), std::string::npos) << c.name << ": " << next;
            break;
        case PLAY: EXPECT_NE(next.find("ZARORI3.PIC"), std::string::npos) << c.name << ": " << next; break;
        case QUIT: EXPECT_EQ(next, "missing QUENDA.DAT") << c.name; break;
        }
    }
}

TEST_F(TitleRun, PlayFadesToBlackFirst) {
    // Everything but the palette is the same in both runs, so the time the
    // pass-code screen starts later is the fade's: 63 steps of 5 ms for a
    // palette whose brightest byte is 63, none for an all-black one.
    const std::string script = "wait 30\nclick 150 170\nwait 30\n";
    const long bright = e2e::trace_time(run(script).trace, "ZARORI3.PIC");
    box_.put("ZARORI0.PAL", Bytes(768, 0));
    const long black = e2e::trace_time(run(script).trace, "ZARORI3.PIC");
    ASSERT_GT(black, 0);
    EXPECT_EQ(bright - black, 63 * 5);
}

TEST_F(TitleRun, DriverNoticeNeedsBlaster) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool notice;
    } cases[] = {
        {"BLASTER set", {"--env", "BLASTER=A220 I5 D1 T3"}, true},
        {"other variables only", {"--env", "PATH=C:\\DOS"}, false},
        {"no environment", {}, false},
    };
    for (const Case& c : cases) {
        // With the notice, the first input read is its key wait; the title
        // never reads a key.
        const std::string key = c.notice ? "wait 100\nkey 13\n" : "";
        const e2e::RunResult r = run("shot notice\n" + key + "wait 10\nshot title\n", c.options);
        EXPECT_EQ(r.status, 3) << c.name;
        const std::vector<std::string> events = e2e::trace_events(r.trace);
        ASSERT_GE(events.size(), 2u) << c.name;
        EXPECT_EQ(events[0], "missing SCT.DAT") << c.name;
        EXPECT_EQ(events[1] == "mode 3", c.notice) << c.name;
        const long graphics = e2e::trace_time(r.trace, "open ZARORI1.PIC");
        if (c.notice) {
            EXPECT_EQ(text_shot("notice"),
                      "Sie scheinen einen SOUNDBLASTER zu besitzen !\n"
                      "Um in den vollen Soundgenuss zu kommen starten\n"
                      "zuerst den CMF-TREIBER  > SBCMFDRV.COM < und dann unser Programm !\n" +
                          std::string(22, '\n'))
                << c.name;
            EXPECT_GE(graphics, 100) << c.name << ": the graphics wait for the key";
        } else {
            EXPECT_EQ(graphics, 0) << c.name << ": no wait";
            EXPECT_TRUE(box_.shot("notice").loaded) << c.name << ": the first read is the title's";
        }
        EXPECT_TRUE(box_.shot("title").loaded) << c.name << ": the title follows";
    }
}

}  // namespace
