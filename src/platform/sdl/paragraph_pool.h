// Conventional memory handed out in 16-byte paragraphs, first fit, over a
// fixed range of segments.
#pragma once
#include <cstdint>

struct ParagraphPool {
    static constexpr int MAX_BLOCKS = 64;
    struct Block {
        uint32_t segment;
        uint32_t paragraphs;
    };

    uint32_t base = 0;              // first segment of the pool
    uint32_t size = 0;              // paragraphs in the pool
    Block blocks[MAX_BLOCKS] = {};  // sorted by segment
    int count = 0;

    void init(uint32_t first_segment, uint32_t paragraphs) {
        base = first_segment;
        size = paragraphs;
        count = 0;
    }

    // First gap large enough; zero paragraphs or a full table fail.
    bool alloc(uint32_t paragraphs, uint16_t* segment) {
        if (paragraphs == 0 || count == MAX_BLOCKS) return false;
        uint32_t start = base;
        for (int i = 0; i <= count; ++i) {
            const uint32_t gap_end = i < count ? blocks[i].segment : base + size;
            if (gap_end - start >= paragraphs) {
                for (int j = count; j > i; --j) blocks[j] = blocks[j - 1];
                blocks[i] = Block{start, paragraphs};
                ++count;
                *segment = static_cast<uint16_t>(start);
                return true;
            }
            if (i < count) start = blocks[i].segment + blocks[i].paragraphs;
        }
        return false;
    }

    void release(uint16_t segment) {
        for (int i = 0; i < count; ++i) {
            if (blocks[i].segment != segment) continue;
            for (int j = i + 1; j < count; ++j) blocks[j - 1] = blocks[j];
            --count;
            return;
        }
    }

    uint32_t largest_free() const {
        uint32_t best = 0;
        uint32_t start = base;
        for (int i = 0; i <= count; ++i) {
            const uint32_t gap_end = i < count ? blocks[i].segment : base + size;
            if (gap_end - start > best) best = gap_end - start;
            if (i < count) start = blocks[i].segment + blocks[i].paragraphs;
        }
        return best;
    }
};
