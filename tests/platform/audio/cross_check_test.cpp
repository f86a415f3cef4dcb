// The sequencer against a standard CMF player (AdPlug's own, used here only
// as a witness) on well-formed pieces: the same notes start at the same
// ticks.
#include <adplug/cmf.h>
#include <adplug/fprovide.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/recording_opl.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct KeyOn {
    long tick;
    int note;
};

// Key-ons of the nine channels, at the ticks now() says.
class KeyOnRecorder : public Copl {
public:
    long tick = 0;
    std::vector<KeyOn> ons;
    void write(int reg, int value) override {
        if (reg >= 0xA0 && reg <= 0xA8) low_[reg - 0xA0] = value;
        if (reg < 0xB0 || reg > 0xB8) return;
        const int c = reg - 0xB0;
        const bool on = (value & 0x20) != 0;
        if (on && !key_[c]) ons.push_back({tick, note_of(((value & 3) << 8) | low_[c], (value >> 2) & 7)});
        key_[c] = on;
    }
    void init() override {}

private:
    int low_[9] = {};
    bool key_[9] = {};
};

unsigned le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The standard player, one update per event time; returns the piece's
// length in ticks. Its player starts the piece again at the end.
long witness(const std::string& path, unsigned ticks_per_second, KeyOnRecorder* opl) {
    std::unique_ptr<CPlayer> player(CcmfPlayer::factory(opl));
    CProvider_Filesystem files;
    if (!player->load(path, files)) return -1;
    double seconds = 0;
    while (player->update() && seconds < 600) {
        seconds += 1.0 / player->getrefresh();
        opl->tick = std::lround(seconds * ticks_per_second);
    }
    return opl->tick;
}

// Ours, through the driver's clock (1193180 / ticks per second, whole).
long ours(const Bytes& file, KeyOnRecorder* opl) {
    const unsigned tps = le16(file, 12);
    auto s = std::make_unique<CmfSequencer>();
    s->instrument_count = -1;
    cmf_reset(s.get(), opl);
    cmf_set_clock(s.get(), static_cast<uint16_t>(PIT_HZ / tps));
    cmf_set_instruments(s.get(), &file[le16(file, 6)], static_cast<int>(le16(file, 36)));
    const uint32_t music = le16(file, 8);
    cmf_play(s.get(), opl, &file[music], static_cast<uint32_t>(file.size() - music));
    uint64_t at = 0;
    while (s->playing && at < 600ull * SOUND_RATE) {
        const uint32_t n = cmf_samples_to_tick(s.get());
        at += n;
        opl->tick = std::lround(static_cast<double>(at) * tps / SOUND_RATE);
        cmf_advance(s.get(), opl, n);
    }
    return opl->tick;
}

Bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CmfCrossCheck, TheForgedPiecesPlayTheNotesAStandardPlayerPlays) {
    for (int piece = 1; piece <= 4; ++piece) {
        const std::string path = std::string(ZELTOX_DATA_DIR) + "/ZELO" + std::to_string(piece) + ".MSD";
        SCOPED_TRACE(path);
        const Bytes file = read(path);
        ASSERT_GT(file.size(), 40u);
        KeyOnRecorder theirs, mine;
        const long their_end = witness(path, le16(file, 12), &theirs);
        const long my_end = ours(file, &mine);
        ASSERT_GT(my_end, 0);
        // The driver's clock divisor is a whole number, so its ticks drift
        // from the file's rate by a fraction of a tick per piece.
        EXPECT_NEAR(my_end, their_end, 1);
        // Every note of ours at the witness's tick (within one); the
        // witness's notes at the very end are its restart of the piece.
        std::vector<bool> matched(theirs.ons.size(), false);
        size_t missing = 0;
        for (const KeyOn& k : mine.ons) {
            bool found = false;
            for (size_t j = 0; j < theirs.ons.size() && !found; ++j)
                if (!matched[j] && theirs.ons[j].note == k.note && std::labs(theirs.ons[j].tick - k.tick) <= 1)
                    found = matched[j] = true;
            missing += found ? 0 : 1;
        }
        EXPECT_EQ(missing, 0u);
        size_t extra = 0;
        for (size_t j = 0; j < theirs.ons.size(); ++j) extra += !matched[j] && theirs.ons[j].tick < my_end - 1;
        EXPECT_EQ(extra, 0u);
        EXPECT_GT(mine.ons.size(), 400u);
    }
}

}  // namespace
