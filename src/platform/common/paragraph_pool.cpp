// First-fit paragraph pool shared by every backend.
#include "platform/common/paragraph_pool.h"

#include <cstddef>

// Keeps the allocated blocks in a list sorted by segment and finds free space by walking the gaps
// between them, so released space joins its neighbouring gaps without any merging step. Each gap
// walk goes one step past the last block to cover the tail up to the pool's end. pool_init drops
// all blocks, so segments handed out before it are unknown afterwards.
void pool_init(ParagraphPool& pool, uint32_t first_segment, uint32_t paragraphs) {
    pool.base = first_segment;
    pool.size = paragraphs;
    pool.blocks.clear();
}

bool pool_alloc(ParagraphPool& pool, uint32_t paragraphs, uint16_t* segment) {
    if (segment == nullptr) return false;
    const uint32_t want = paragraphs == 0 ? 1 : paragraphs;
    uint32_t start = pool.base;
    for (size_t i = 0; i <= pool.blocks.size(); ++i) {
        const uint32_t gap_end = i < pool.blocks.size() ? pool.blocks[i].segment : pool.base + pool.size;
        if (gap_end >= start && gap_end - start >= want) {
            // Inserting before the block that ends the gap keeps the list sorted. With
            // 16-paragraph blocks at 0x1000 and 0x1020, a request for 16 gets 0x1010 and index 1.
            pool.blocks.insert(pool.blocks.begin() + static_cast<std::ptrdiff_t>(i), {start, want});
            *segment = static_cast<uint16_t>(start);
            return true;
        }
        if (i < pool.blocks.size()) start = pool.blocks[i].segment + pool.blocks[i].paragraphs;
    }
    return false;
}

void pool_release(ParagraphPool& pool, uint16_t segment) {
    for (size_t i = 0; i < pool.blocks.size(); ++i) {
        if (pool.blocks[i].segment != segment) continue;
        pool.blocks.erase(pool.blocks.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

uint32_t pool_largest_free(const ParagraphPool& pool) {
    uint32_t best = 0;
    uint32_t start = pool.base;
    for (size_t i = 0; i <= pool.blocks.size(); ++i) {
        const uint32_t gap_end = i < pool.blocks.size() ? pool.blocks[i].segment : pool.base + pool.size;
        if (gap_end > start && gap_end - start > best) best = gap_end - start;
        if (i < pool.blocks.size()) start = pool.blocks[i].segment + pool.blocks[i].paragraphs;
    }
    return best;
}
