// Conventional memory handed out in 16-byte paragraphs, first fit, over a
// range of segments: the dos_alloc and dos_free of every backend.
#pragma once
#include <cstdint>
#include <vector>

// Where the pool lies unless a backend is told otherwise: from segment
// 0x1000 up to the 640 KiB line, as a DOS machine with the program loaded
// low would leave it.
constexpr uint16_t DOS_POOL_SEGMENT = 0x1000;
constexpr uint32_t DOS_POOL_PARAGRAPHS = 40960;

struct ParagraphPool {
    struct Block {
        uint32_t segment;
        uint32_t paragraphs;
    };
    uint32_t base = DOS_POOL_SEGMENT;     // first segment of the pool
    uint32_t size = DOS_POOL_PARAGRAPHS;  // paragraphs in the pool
    std::vector<Block> blocks;            // sorted by segment
};

// Empties the pool and places it at first_segment with this many paragraphs.
void pool_init(ParagraphPool& pool, uint32_t first_segment, uint32_t paragraphs);

// First gap large enough; stores the block's segment and returns true, or
// false when no gap fits. A request of 0 paragraphs succeeds with a segment
// of its own, taking one paragraph as the block header would on DOS.
bool pool_alloc(ParagraphPool& pool, uint32_t paragraphs, uint16_t* segment);

// Gives the block at segment back; unknown segments are ignored.
void pool_release(ParagraphPool& pool, uint16_t segment);

// The largest gap, in paragraphs.
uint32_t pool_largest_free(const ParagraphPool& pool);
