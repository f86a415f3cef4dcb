// Shots of the real game on the forged data set, taken by the headless
// runner along the showcase walk: every result class, the reveal of a full,
// a partial and an empty code, and the tally. The pieces and the strip are
// laid over the screen as the game lays them; no layer may cut a text
// baked into one below it, and no text the game writes may touch an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "forge_art.h"
#include "forge_output.h"
#include "formats/png/png.h"
#include "showcase.h"
#include "text_scene.h"

namespace {

using forge_test::Bytes;

// The walk run twice: with the forged font, and with an empty one, so the
// pixels the game's text covers show as the difference.
struct Walk {
    forge_test::TempDir font_dir, bare_dir;
    int status = -1, bare_status = -1;
    std::string errors;
};

int run_walk(const std::string& dir, bool empty_font, std::string* errors) {
    if (forge_test::run_forge({"--showcase", dir}).status != 0) return -1;
    if (empty_font) forge_test::write_file(dir + "/Z88.FNT", Bytes(2048, 0));
    const forge_test::RunResult r = forge_test::run_headless(
        {"--dir", dir, "--script", dir + "/showcase.script", "--shots", dir, "--max-ms", "600000"});
    *errors += r.err;
    return r.status;
}

const Walk& walk() {
    static Walk* w = [] {
        Walk* made = new Walk;
        made->status = run_walk(made->font_dir.path(), false, &made->errors);
        made->bare_status = run_walk(made->bare_dir.path(), true, &made->errors);
        return made;
    }();
    return *w;
}

Bytes shot(const std::string& dir, const std::string& name) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels, rgb;
    if (!png_read_indexed((dir + "/" + name + ".png").c_str(), &w, &h, &pixels, &rgb) || w != 320 || h != 200)
        return {};
    return Bytes(pixels.begin(), pixels.end());
}

// A rectangle of a picture laid on the screen at (x, y), colour 0 see-through
// when `clear_zero`.
struct Layer {
    std::string name;
    int picture;  // ZARORI<picture>.PIC
    int sx0, sy0, sx1, sy1;
    int x, y;
    bool clear_zero;
};

// The result pieces, where the game takes them from and puts them.
const Layer PIECE_A = {"piece A", 8, 0, 0, 135, 125, 40, 40, true};
const Layer PIECE_B = {"piece B", 8, 0, 139, 205, 199, 110, 23, true};
const Layer PIECE_C = {"piece C", 8, 210, 139, 319, 167, 185, 27, true};
const Layer PIECE_D = {"piece D", 8, 221, 168, 307, 179, 190, 37, true};
const Layer PIECE_E = {"piece E", 8, 211, 183, 315, 195, 185, 37, true};
const Layer PIECE_F = {"piece F", 8, 160, 0, 310, 138, 30, 26, true};

const Bytes& picture(int number) {
    static std::map<int, Bytes> pictures;
    Bytes& p = pictures[number];
    if (p.empty()) p = forge_test::forged("ZARORI" + std::to_string(number) + ".PIC");
    return p;
}

// The strip of the pass-code reveal for a level's code, as its own
// picture: ZARORI3 with the code's symbol cards copied into the slots.
Layer strip_layer(const uint8_t* code, Bytes* strip) {
    *strip = picture(3);
    for (int i = 0; i < 5; ++i) {
        if (code[i] == 0 || code[i] > 5) continue;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                (*strip)[(76 + y) * 320 + 64 * i + x] = picture(3)[y * 320 + 64 * (code[i] - 1) + x];
    }
    return {"pass-code strip", 3, 0, 76, 319, 140, 0, 0, true};
}

struct State {
    std::string shot;
    std::vector<Layer> layers;  // bottom first, over the screen's own picture
    int base;                   // the picture under them
};

const uint8_t* level_code(int level) {
    static const Bytes levels = forge_showcase_levels();
    return levels.data() + level * 135;
}

std::vector<State> states() {
    const std::vector<Layer> within = {PIECE_A, PIECE_B, PIECE_C}, over = {PIECE_A, PIECE_B, PIECE_D},
                             far = {PIECE_A, PIECE_B, PIECE_E};
    std::vector<State> s = {{"result_within", within, 0},
                            {"result_over", over, 0},
                            {"result_far", far, 0},
                            {"tally", {PIECE_F, PIECE_B, PIECE_C}, 6}};
    const std::pair<const char*, std::vector<Layer>> reveals[] = {
        {"reveal_full", within}, {"reveal_partial", over}, {"reveal_empty", far}};
    for (int k = 0; k < 3; ++k) {
        State r{reveals[k].first, reveals[k].second, 0};
        r.layers.push_back({"pass-code strip", -(k + 1), 0, 76, 319, 140, 0, 0, true});
        s.push_back(r);
    }
    return s;
}

// A layer's picture; a negative number is the strip revealing level -n's code.
const Bytes& layer_picture(const Layer& l) {
    static std::map<int, Bytes> strips;
    if (l.picture >= 0) return picture(l.picture);
    Bytes& strip = strips[l.picture];
    if (strip.empty()) strip_layer(level_code(-l.picture), &strip);
    return strip;
}

// Which layer is on top at each screen pixel (-1: the screen's own).
std::vector<int> top_layers(const State& state) {
    std::vector<int> top(64000, -1);
    for (size_t i = 0; i < state.layers.size(); ++i) {
        const Layer& l = state.layers[i];
        const Bytes& p = layer_picture(l);
        for (int y = l.sy0; y <= l.sy1; ++y)
            for (int x = l.sx0; x <= l.sx1; ++x) {
                if (l.clear_zero && p[y * 320 + x] == 0) continue;
                const int tx = l.x + x - l.sx0, ty = l.y + y - l.sy0;
                if (tx >= 0 && tx < 320 && ty >= 0 && ty < 200) top[ty * 320 + tx] = static_cast<int>(i);
            }
    }
    return top;
}

TEST(ForgeShots, TheWalkReachesEveryStateAndThePiecesLieWhereTheGamePutsThem) {
    const Walk& w = walk();
    ASSERT_EQ(w.status, 0) << w.errors;
    ASSERT_EQ(w.bare_status, 0) << w.errors;
    for (const ShowcaseShot& s : forge_showcase_shots())
        EXPECT_EQ(shot(w.font_dir.path(), s.name).size(), 64000u) << s.name << ": " << s.what;
    // Wherever the model puts a piece or the strip on top, the shot shows
    // that piece's pixel (the text-free shot, since the game writes on the
    // strip).
    for (const State& state : states()) {
        SCOPED_TRACE(state.shot);
        const Bytes bare = shot(w.bare_dir.path(), state.shot);
        ASSERT_EQ(bare.size(), 64000u);
        const std::vector<int> top = top_layers(state);
        int wrong = 0, first = -1;
        for (int i = 0; i < 64000; ++i) {
            if (top[i] < 0) continue;
            const Layer& l = state.layers[static_cast<size_t>(top[i])];
            const int x = i % 320 - l.x + l.sx0, y = i / 320 - l.y + l.sy0;
            if (bare[i] != layer_picture(l)[y * 320 + x] && wrong++ == 0) first = i;
        }
        EXPECT_EQ(wrong, 0) << "first at (" << first % 320 << ", " << first / 320 << ")";
    }
}

TEST(ForgeShots, NoLayerCutsATextBakedIntoOneBelow) {
    const Walk& w = walk();
    ASSERT_EQ(w.bare_status, 0) << w.errors;
    std::map<int, std::vector<LabelBox>> labels;
    for (int n : {0, 3, 6, 8}) labels[n] = forge_screen_labels(n);
    for (const State& state : states()) {
        SCOPED_TRACE(state.shot);
        const std::vector<int> top = top_layers(state);
        // The screen's own picture first, then each layer, with the labels
        // that lie inside the rectangle it is taken from.
        std::vector<Layer> all = {{"screen", state.base, 0, 0, 319, 199, 0, 0, false}};
        all.insert(all.end(), state.layers.begin(), state.layers.end());
        int checked = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            const Layer& l = all[i];
            for (const LabelBox& b : labels[l.picture >= 0 ? l.picture : 3]) {
                if (b.x0 < l.sx0 || b.x1 > l.sx1 || b.y0 < l.sy0 || b.y1 > l.sy1) continue;
                int covered = 0, area = 0;
                for (int y = b.y0; y <= b.y1; ++y)
                    for (int x = b.x0; x <= b.x1; ++x) {
                        const int tx = l.x + x - l.sx0, ty = l.y + y - l.sy0;
                        ++area;
                        covered += top[ty * 320 + tx] > static_cast<int>(i) - 1;  // a later layer on top
                    }
                ++checked;
                EXPECT_TRUE(covered == 0 || covered == area)
                    << l.name << ": the text at (" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1
                    << ") is cut, " << covered << " of " << area << " pixels covered";
            }
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(ForgeShots, NoTextTheGameWritesTouchesAnEdge) {
    const Walk& w = walk();
    ASSERT_EQ(w.status, 0) << w.errors;
    ASSERT_EQ(w.bare_status, 0) << w.errors;
    for (const ShowcaseShot& s : forge_showcase_shots()) {
        SCOPED_TRACE(s.name);
        text_scene::Scene scene;
        scene.shown = shot(w.font_dir.path(), s.name);
        scene.bare = shot(w.bare_dir.path(), s.name);
        ASSERT_EQ(scene.shown.size(), 64000u);
        ASSERT_EQ(scene.bare.size(), 64000u);
        scene.solid = scene.shown;
        for (const text_scene::Piece& p : text_scene::text_pieces(scene))
            EXPECT_GE(text_scene::margin(scene, p, 1), 1)
                << "text at (" << p.x0 << ", " << p.y0 << ")-(" << p.x1 << ", " << p.y1 << ")";
    }
}

}  // namespace
