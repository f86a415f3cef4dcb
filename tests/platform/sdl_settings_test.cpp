// The windowed game's settings: values of every key, the config file's
// bad lines, flags over the file, and rewriting the file when the window
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace {

// Puts a program name in slot 0, as in a real argv, so each test lists only the flags it is about.
// The vector is taken by value, so the insert leaves the caller's list alone. Settings are passed
// in rather than created here, which lets a test parse flags over values already loaded from a
// file or from an earlier call.
SettingsAction parse(Settings* s, std::vector<const char*> args, std::string* error = nullptr) {
    args.insert(args.begin(), "zeltox");
    return settings_parse_args(s, static_cast<int>(args.size()), args.data(), error);
}

TEST(Settings, KeysTakeTheirValuesAndRefuseOthers) {
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    };
    // Limits are tested from both sides: scale 16 passes and 17 fails, while 319x240 and 320x239
    // each miss the smallest window by one pixel in one direction. 3x checks that trailing text is
    // refused, 99999999999 is too big for a 32-bit int, and Nuked shows that names are
    // case-sensitive. The last two rows, config and record, exist as command-line flags but are
    // refused as keys.
    const Case cases[] = {
        {"fullscreen", "yes", true},
        {"fullscreen", "off", true},
        {"fullscreen", "maybe", false},
        {"scale", "1", true},
        {"scale", "16", true},
        {"scale", "0", false},
        {"scale", "17", false},
        {"scale", "-2", false},
        {"scale", "3x", false},
        {"scale", "99999999999", false},
        {"window-size", "1280x960", true},
        {"window-size", "320x240", true},
        {"window-size", "319x240", false},
        {"window-size", "320x239", false},
        {"window-size", "100x50", false},
        {"window-size", "1280", false},
        {"music-volume", "0", true},
        {"music-volume", "100", true},
        {"music-volume", "101", false},
        {"effects-volume", "", false},
        {"renderer", "gpu", true},
        {"renderer", "opengl", false},
        {"opl", "nuked", true},
        {"opl", "Nuked", false},
        {"opl", "", false},
        {"data", "", false},
        {"user-dir", "/x", true},
        {"colour", "blue", false},
        {"config", "/x.conf", false},
        {"record", "/x.zrec", false},
    };
    // Each case starts from default settings, so an accepted value cannot carry over into the next
    // one.
    for (const Case& c : cases) {
        Settings s;
        const Settings before = s;
        std::string error;
        EXPECT_EQ(settings_set(&s, c.key, c.value, &error), c.ok) << c.key << " = " << c.value;
        if (!c.ok) {
            // A refusal has to name the key, even an unknown one, and leave the settings as they
            // were. Only scale, window width and fullscreen are compared, so a new key that is
            // changed before its value is checked would need its own line here.
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
            EXPECT_EQ(s.scale, before.scale);
            EXPECT_EQ(s.window_w, before.window_w);
            EXPECT_EQ(s.fullscreen, before.fullscreen);
        }
    }
    // Acceptance alone does not show that a value landed in the right field, so a few are read
    // back. The null error pointer is part of the check: callers may pass none.
    Settings s;
    ASSERT_TRUE(settings_set(&s, "window-size", "1280x960", nullptr));
    EXPECT_EQ(s.window_w, 1280);
    EXPECT_EQ(s.window_h, 960);
    ASSERT_TRUE(settings_set(&s, "effects-volume", "35", nullptr));
    EXPECT_EQ(s.effects_volume, 35);
    EXPECT_EQ(s.opl, OPL_CORE_DEFAULT);
    // Ties the order of OPL_CORE_NAMES to the core numbers: the name at index c must store c.
    // Reordering the names without the numbers fails here.
    for (int c = 0; c < OPL_CORE_COUNT; ++c) {
        ASSERT_TRUE(settings_set(&s, "opl", OPL_CORE_NAMES[c], nullptr));
        EXPECT_EQ(s.opl, c);
    }
}

// What a player reads for a bad value says what would do.
TEST(Settings, BadValuesSayWhatTheKeyTakes) {
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"window-size", "10x10",
         "window-size takes WIDTHxHEIGHT, at least 320x240 (at most 16384 a side), not '10x10'"},
        {"scale", "0", "scale takes a whole number 1..16, not '0'"},
        {"fullscreen", "maybe", "fullscreen takes yes or no, not 'maybe'"},
        {"music", "loud", "music takes yes or no, not 'loud'"},
        {"renderer", "opengl", "renderer takes software or gpu, not 'opengl'"},
        {"data", "", "data takes a directory, not ''"},
        {"colour", "blue", "unknown key 'colour'"},
    };
    // The whole message is compared, not a fragment, so any change of wording or limits in the
    // settings code must be repeated in this table.
    for (const Case& c : cases) {
        Settings s;
        std::string error;
        EXPECT_FALSE(settings_set(&s, c.key, c.value, &error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(Settings, ConfigFileBadLinesNameFileAndLineAndTheRestApplies) {
    const std::string text =
        "# my settings\n"
        "\n"
        "  scale = 2  \n"
        "colour = blue\n"
        "fullscreen=yes\n"
        "music-volume = loud\n"
        "just some words\n"
        "effects = no\r\n"
        "music-volume = 40";  // no newline at the end
    Settings s;
    std::vector<std::string> errors;
    settings_parse_config(&s, text, "/c/zeltox.conf", &errors);
    EXPECT_EQ(s.scale, 2);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.effects);
    EXPECT_EQ(s.music_volume, 40);
    ASSERT_EQ(errors.size(), 3u);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this file and line.
    EXPECT_EQ(errors[0].rfind("/c/zeltox.conf:4: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("colour"), std::string::npos);
    EXPECT_EQ(errors[1].rfind("/c/zeltox.conf:6: ", 0), 0u) << errors[1];
    EXPECT_NE(errors[1].find("0..100"), std::string::npos);
    EXPECT_EQ(errors[2].rfind("/c/zeltox.conf:7: ", 0), 0u) << errors[2];

    Settings hostile;
    std::vector<std::string> errs;
    // The length 14 is given because the text starts with a NUL, which would otherwise end the
    // string at once. The bytes form four lines, the last without a newline, and each must give
    // exactly one error.
    settings_parse_config(&hostile, std::string("\0\0=\0\n=\n====\n\xff\xfe", 14), "f", &errs);
    EXPECT_EQ(errs.size(), 4u);
}

// A file saved with a byte-order mark reads its first key; what the file
// says is quoted escaped, so a NUL cannot cut the message short nor a CR
// overwrite it on a terminal.
TEST(Settings, AByteOrderMarkIsSkippedAndQuotedValuesAreEscaped) {
    const char raw[] =
        "\xEF\xBB\xBFscale = 2\nmusic-volume = 4\0 0\nrenderer = gpu\rsoftware\n"
        "colo\x1bur = 1\nall\\in \x7f one\n";
    // sizeof keeps the NUL inside the music-volume line, and the minus 1 drops only the literal's
    // own terminator.
    const std::string text(raw, sizeof raw - 1);
    Settings s;
    std::vector<std::string> errors;
    settings_parse_config(&s, text, "f", &errors);
    EXPECT_EQ(s.scale, 2) << "the first key, behind the mark";
    // The refused values leave the defaults in place, here 100 and the software renderer.
    EXPECT_EQ(s.music_volume, 100);
    EXPECT_EQ(s.renderer, RENDERER_SOFTWARE);
    const std::vector<std::string> expected = {
        "f:2: music-volume takes a whole number 0..100, not '4\\0 0'",
        "f:3: renderer takes software or gpu, not 'gpu\\rsoftware'",
        "f:4: unknown key 'colo\\x1bur'",
        "f:5: expected 'key = value', got 'all\\\\in \\x7f one'",
    };
    EXPECT_EQ(errors, expected);
    // The explicit length 4 matters: without it the set would end at its leading NUL and be empty,
    // and the search would then pass for every message.
    for (const std::string& e : errors) EXPECT_EQ(e.find_first_of(std::string("\0\r\x1b\x7f", 4)), std::string::npos);

    // Written back, the keys are found behind the mark too (and the mark goes).
    EXPECT_EQ(settings_update_config("\xEF\xBB\xBFscale = 2\n", {{"scale", "4"}}), "scale = 4\n");
}

TEST(Settings, FlagsWinOverTheFile) {
    Settings s;
    std::vector<std::string> errors;
    settings_parse_config(&s,
                          "fullscreen = yes\nscale = 2\nwindow-size = 1000x750\nmusic = yes\n"
                          "music-volume = 10\ndata = /conf/data\n",
                          "f", &errors);
    ASSERT_TRUE(errors.empty());
    // Parses onto the settings the file has just filled, so the file must be read first. Values
    // are given both ways, joined with an equals sign and as the next argument.
    EXPECT_EQ(parse(&s, {"--window", "--no-music", "--music-volume=70", "--data", "/flag/data", "--integer-scale"}),
              SETTINGS_RUN);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.music);
    EXPECT_TRUE(s.effects);
    EXPECT_EQ(s.music_volume, 70);
    EXPECT_EQ(s.data_dir, "/flag/data");
    EXPECT_TRUE(s.integer_scale);
    EXPECT_EQ(s.window_w, 1000) << "without --scale the remembered size stays";
    EXPECT_EQ(parse(&s, {"--scale", "4"}), SETTINGS_RUN);
    EXPECT_EQ(s.scale, 4);
    EXPECT_EQ(s.window_w, 0) << "--scale asks for a size now, over the remembered one";
}

TEST(Settings, BadArgumentsSayWhichAndWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* said;
    };
    // The text in each row is only a fragment that the error must contain. A switch such as
    // --fullscreen refuses a value, an empty --config= counts as a missing file, and an empty
    // --data= gets the key's own message. In the row with --help at the end, the earlier bad flag
    // still wins.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"level3"}, "level3"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "1..16"},
        {{"--music-volume=200"}, "0..100"},
        {{"--fullscreen=yes"}, "--fullscreen=yes"},
        {{"--renderer", "vulkan"}, "software or gpu"},
        {{"--config"}, "--config needs a file"},
        {{"--config="}, "--config needs a file"},
        {{"--record", ""}, "--record needs a file"},
        {{"--data="}, "--data takes a directory, not ''"},
        {{"--no-music=no"}, "--no-music=no"},
        {{"--scale", "2", "--bogus", "--help"}, "--bogus"},
        {{"--opl", "opl3"}, "woody, nuked, satoh, ken or lean"},
        {{"--opl"}, "--opl needs a value"},
    };
    for (const Case& c : cases) {
        Settings s;
        std::string error;
        EXPECT_EQ(parse(&s, c.args, &error), SETTINGS_BAD_ARGUMENT) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    Settings s;
    EXPECT_EQ(parse(&s, {"--version"}), SETTINGS_VERSION);
    // --print-paths gives way to --help after it and to --version before it. The same settings are
    // reused throughout, so each result must come from that call's own arguments: the later
    // --config call returns SETTINGS_RUN despite the earlier requests.
    EXPECT_EQ(parse(&s, {"--print-paths", "--help"}), SETTINGS_HELP);
    EXPECT_EQ(parse(&s, {"--data", "/d", "--print-paths"}), SETTINGS_PRINT_PATHS);
    EXPECT_EQ(parse(&s, {"--version", "--print-paths"}), SETTINGS_VERSION);
    EXPECT_EQ(parse(&s, {"-h"}), SETTINGS_HELP);
    EXPECT_EQ(parse(&s, {"--config", "/x/my.conf", "--record=/x/r.zrec"}), SETTINGS_RUN);
    EXPECT_EQ(s.config_file, "/x/my.conf");
    EXPECT_EQ(s.record_path, "/x/r.zrec");
}

TEST(Settings, HelpListsEveryFlag) {
    const std::string help = settings_help_text();
    for (const char* flag :
         {"--fullscreen",   "--window",   "--scale N",     "--integer-scale",    "--data DIR",
          "--user-dir DIR", "--no-music", "--no-effects",  "--music-volume N",   "--effects-volume N",
          "--renderer",     "--opl NAME", "--print-paths", "--version",          "--help",
          "zeltox.conf",    "F12",        "--config FILE", "--record FILE.zrec", "-h"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    // Every key, with what it takes and the flags that set it.
    for (const char* key :
         {"  fullscreen = yes or no (--fullscreen: yes, --window: no)\n", "  scale = a whole number 1..16 (--scale)\n",
          "  window-size = WIDTHxHEIGHT, at least 320x240", "  integer-scale = yes or no",
          "  renderer = software or gpu (--renderer)\n", "  data = a directory (--data)\n", "  user-dir = a directory",
          "  music = yes or no (--no-music: no)\n", "  effects = yes or no (--no-effects: no)\n",
          "  opl = woody, nuked, satoh, ken or lean (--opl)\n", "  music-volume = a whole number 0..100",
          "  effects-volume = a whole number 0..100"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
    // These are flags without a config key. The two leading spaces and the equals sign match the
    // form of the key list, so the flags' own help lines do not trip the check.
    for (const char* not_a_key : {"  record =", "  config =", "  help ="})
        EXPECT_EQ(help.find(not_a_key), std::string::npos) << not_a_key;
}

TEST(Settings, RememberedKeysAreRewrittenInPlaceKeepingTheRest) {
    const std::string before =
        "# mine\n"
        "scale = 2\n"
        "fullscreen = no\n"
        "window-size = 640x480   \n"
        "fullscreen = yes\n"
        "bad line kept\n";
    // fullscreen appears twice in the old text. The new value takes the place of the first line
    // and the second is dropped, leaving one line for the key. Comments, unlisted keys and even
    // the unreadable line stay where they were.
    const std::string after = settings_update_config(before, {{"fullscreen", "yes"}, {"window-size", "1280x960"}});
    EXPECT_EQ(after,
              "# mine\n"
              "scale = 2\n"
              "fullscreen = yes\n"
              "window-size = 1280x960\n"
              "bad line kept\n");
    EXPECT_EQ(settings_update_config("", {{"fullscreen", "no"}}), "fullscreen = no\n");
    // A key not yet in the file is appended. The old last line has no newline, so one must be
    // added first, or the two entries would run together as one line.
    EXPECT_EQ(settings_update_config("scale = 2", {{"fullscreen", "no"}}), "scale = 2\nfullscreen = no\n");

    // What was written reads back as the same settings.
    Settings s;
    std::vector<std::string> errors;
    settings_parse_config(&s, after, "f", &errors);
    EXPECT_EQ(errors.size(), 1u) << "the bad line stays bad";
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.window_w, 1280);
}

}  // namespace
