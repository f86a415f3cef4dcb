// Voice File blocks: every length is checked against the data, so a short
// or hostile file plays what it holds and then ends.
#include "platform/audio/voc_player.h"

namespace {

enum BlockType : uint8_t {
    VOC_END = 0,
    VOC_SOUND = 1,
    VOC_CONTINUE = 2,
    VOC_SILENCE = 3,
    VOC_MARKER = 4,
    VOC_TEXT = 5,
    VOC_REPEAT = 6,
    VOC_REPEAT_END = 7,
    VOC_EXTENDED = 8,
    VOC_NEW_FORMAT = 9,
};

constexpr uint16_t CODEC_PCM8 = 0x0000;
constexpr uint16_t CODEC_PCM16 = 0x0004;
constexpr uint16_t ENDLESS = 0xFFFF;
constexpr uint32_t HIGHEST_RATE = 1000000;

uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t le24(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }
uint32_t le32(const uint8_t* p) { return le24(p) | (static_cast<uint32_t>(p[3]) << 24); }

bool rate_ok(uint32_t rate) { return rate >= VOC_LOWEST_RATE && rate <= HIGHEST_RATE; }

// The time constant of the old blocks: 256 - 1000000 / rate.
uint32_t rate_of_constant(uint8_t tc) { return 1000000u / (256u - tc); }

void begin_pcm(VocPlayer* p, const VocFormat& f, uint32_t from, uint32_t to) {
    p->pcm = true;
    p->format = f;
    p->at = from;
    p->end = to;
    p->can_continue = true;
    p->continued = f;
}

// Reads the block at p->block and moves on to the one after it. Returns
// false at the end of the effect.
bool read_block(VocPlayer* p) {
    if (p->block >= p->size) return false;
    const uint8_t* d = p->data;
    const uint32_t type = d[p->block];
    // The end block may be a lone type byte without a length, so its type is tested before four
    // header bytes are required.
    if (type == VOC_END || p->block + 4 > p->size) return false;
    const uint32_t body = p->block + 4;
    uint32_t body_end = body + le24(d + p->block + 1);
    if (body_end > p->size) body_end = p->size;  // a cut file: play what is there
    const uint32_t length = body_end - body;
    // A case that breaks early still moves on to this offset and returns true, so an unusable
    // block is skipped and does not end the effect. Only a repeat end changes it.
    uint32_t next = body_end;
    switch (type) {
    case VOC_SOUND: {
        if (length < 2) break;
        VocFormat f{rate_of_constant(d[body]), 8, 1};
        uint8_t pack = d[body + 1];
        // A pending extended block replaces both the rate and the packing given here, and is used
        // up even when the sound is then refused.
        if (p->extended) {
            f = p->extended_format;
            pack = p->extended_pack;
            p->extended = false;
        }
        if (pack != 0 || !rate_ok(f.rate)) {
            p->can_continue = false;  // packed samples are skipped, silently
            break;
        }
        begin_pcm(p, f, body + 2, body_end);
        break;
    }
    case VOC_CONTINUE:
        if (p->can_continue) begin_pcm(p, p->continued, body, body_end);
        break;
    case VOC_SILENCE:
        if (length < 3) break;
        if (!rate_ok(rate_of_constant(d[body + 2]))) break;
        p->pcm = false;
        p->format = {rate_of_constant(d[body + 2]), 8, 1};
        // The stored count is one less than the length: 0 gives one silent frame, 65535 gives
        // 65536. continued is left alone, so a continuation after the silence resumes the earlier
        // sound's format.
        p->silence_left = le16(d + body) + 1;
        break;
    case VOC_REPEAT:
        if (length < 2) break;
        // There is one repeat slot, so a repeat inside another overwrites it. Count 2 plays the
        // body three times: the repeat end jumps back twice, then falls through. The jump lands
        // after this header, so the count is not reloaded.
        p->in_repeat = true;
        p->repeat_block = next;
        p->repeats_left = le16(d + body) == ENDLESS ? VOC_MAX_REPEATS : le16(d + body);
        if (p->repeats_left > VOC_MAX_REPEATS) p->repeats_left = VOC_MAX_REPEATS;
        break;
    case VOC_REPEAT_END:
        if (p->in_repeat && p->repeats_left > 0) {
            --p->repeats_left;
            next = p->repeat_block;
        } else {
            p->in_repeat = false;
        }
        break;
    case VOC_EXTENDED: {
        if (length < 4) break;
        const uint32_t constant = le16(d + body);
        const uint8_t channels = d[body + 3] == 0 ? 1 : 2;
        // The constant is 65536 - 256000000 / (channels x rate).
        const uint32_t rate = 256000000u / (65536u - constant) / channels;
        // The range test waits for the sound block that takes this format over. Constant 53900 in
        // mono gives 256000000 / 11636 = 22000; in stereo it gives 11000.
        p->extended = true;
        p->extended_format = {rate, 8, channels};
        p->extended_pack = d[body + 2];
        break;
    }
    case VOC_NEW_FORMAT: {
        if (length < 12) break;
        const uint32_t rate = le32(d + body);
        const uint8_t bits = d[body + 4];
        const uint8_t channels = d[body + 5];
        const uint16_t codec = static_cast<uint16_t>(le16(d + body + 6));
        // Codec and sample width must agree, as next_frame picks its conversion from the width
        // alone.
        const bool pcm8 = codec == CODEC_PCM8 && bits == 8;
        const bool pcm16 = codec == CODEC_PCM16 && bits == 16;
        if ((!pcm8 && !pcm16) || (channels != 1 && channels != 2) || !rate_ok(rate)) {
            p->can_continue = false;
            break;
        }
        begin_pcm(p, {rate, bits, channels}, body + 12, body_end);
        break;
    }
    default: break;  // markers, text and unknown blocks: skipped by their length
    }
    p->block = next;
    return true;
}

// The next source frame and the rate it plays at; false after the last.
bool next_frame(VocPlayer* p, int32_t frame[2], uint32_t* rate) {
    for (;;) {
        if (p->pcm) {
            const uint32_t bytes = (p->format.bits / 8u) * p->format.channels;
            // A trailing part of a frame is dropped: with 16-bit stereo, three left-over bytes do
            // not make the four needed.
            if (p->at + bytes <= p->end) {
                const uint8_t* s = p->data + p->at;
                for (uint32_t c = 0; c < p->format.channels; ++c) {
                    // Unsigned 8-bit samples are centred and scaled to the 16-bit range: 0 becomes
                    // -32768, 128 becomes 0, 255 becomes 32512.
                    frame[c] =
                        p->format.bits == 8 ? (s[c] - 128) * 256 : static_cast<int16_t>(s[2 * c] | (s[2 * c + 1] << 8));
                }
                if (p->format.channels == 1) frame[1] = frame[0];
                p->at += bytes;
                *rate = p->format.rate;
                return true;
            }
            p->pcm = false;
        }
        if (p->silence_left > 0) {
            --p->silence_left;
            frame[0] = frame[1] = 0;
            *rate = p->format.rate;
            return true;
        }
        if (!read_block(p)) return false;
    }
}

}  // namespace

void voc_start(VocPlayer* p, const uint8_t* data, uint32_t size, uint32_t first, uint32_t out_rate) {
    *p = {};
    p->out_rate = out_rate;
    p->data = data;
    p->size = size;
    p->block = first;
    // The output starts from silence and glides to the first frame.
    uint32_t rate = out_rate;
    if (!next_frame(p, p->b, &rate)) {
        p->done = true;
        return;
    }
    p->step = rate;
}

namespace {

// Moves one output frame on: the source frames it passes are read.
void step_frame(VocPlayer* p) {
    p->t += p->step;
    while (p->t >= p->out_rate && !p->done) {
        p->t -= p->out_rate;
        p->a[0] = p->b[0];
        p->a[1] = p->b[1];
        uint32_t rate = p->step;
        if (p->source_done) {
            p->done = true;
        } else if (!next_frame(p, p->b, &rate)) {
            // One more frame glides from the last sample to silence.
            p->source_done = true;
            p->b[0] = p->b[1] = 0;
        }
        p->step = rate;
    }
    // Silence and repeats count alike: past the longest an effect can
    // sound, it has ended.
    if (++p->played >= VOC_MAX_SECONDS * p->out_rate) p->done = true;
}

}  // namespace

int voc_render(VocPlayer* p, int32_t* out, int frames) {
    int n = 0;
    for (; n < frames && !p->done; ++n) {
        for (int c = 0; c < 2; ++c)
            out[2 * n + c] =
                p->a[c] + static_cast<int32_t>((static_cast<int64_t>(p->b[c] - p->a[c]) * p->t) / p->out_rate);
        step_frame(p);
    }
    return n;
}

int voc_skip(VocPlayer* p, int frames) {
    int n = 0;
    for (; n < frames && !p->done; ++n) step_frame(p);
    return n;
}
