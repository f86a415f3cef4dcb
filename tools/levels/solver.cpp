// Bidirectional breadth-first search over boards, with two open-addressing
// hash sets of packed boards whose size is fixed up front by the memory
// bound.
#include "solver.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "puzzle/push.h"

namespace {

constexpr int MOVE_COUNT = 24;  // 4 sides x 6 lines
// The largest value of the 5-bit move field, outside the real moves 0..23. It marks the entry a
// side started from, where chain() stops.
constexpr uint64_t ROOT_MOVE = 31;
constexpr int PLAYED_CELLS = 36;
constexpr int META_BITS = 6;  // occupied flag and move, at the top of the last word
constexpr uint64_t OCCUPIED = 1ull << 63;
constexpr int MOVE_SHIFT = 58;
constexpr uint64_t META_MASK = 0x3Full << MOVE_SHIFT;

SolverPush push_of(int move) { return {static_cast<uint8_t>(move / 6 + 1), static_cast<uint8_t>(move % 6 + 1)}; }
int move_of(SolverPush p) { return (p.side - 1) * 6 + (p.line - 1); }
int inverse(int move) {
    const SolverPush p = push_of(move);
    const uint8_t side = static_cast<uint8_t>(p.side > 2 ? p.side - 2 : p.side + 2);
    return move_of({side, p.line});
}

// Maps 0..35 to the inner 6 x 6 cells, both coordinates running from 1 to 6. The same order serves
// packing, unpacking and counting.
int played_cell(int k) { return cell_index(k / 6 + 1, k % 6 + 1); }

bool is_border(int cell) {
    const int col = cell / 8, row = cell % 8;
    return col == 0 || col == 7 || row == 0 || row == 7;
}

// Boards packed at `bits` per cell as indices into the tiles the level
// holds (at most 37 different ones, so at most 6 bits).
struct Codec {
    uint8_t dense[256];
    uint8_t value[64];
    int bits;
    int words;
    // Pushes only move the 37 tiles around, so this sum holds for every position of the search.
    // The hand therefore need not be stored: its index is tile_sum minus the sum over the board.
    // With a sum of 50 and a board adding up to 47, the hand has index 3.
    int tile_sum;  // sum of the indices of the 37 tiles: board + hand
    Board border;  // the border cells; played cells 0

    template <int W>
    void pack(const TileId* board, uint64_t* key) const {
        // Cells are merged in with |=, so the words must start at zero. The top META_BITS of the
        // last word also stay zero, as comparing and hashing keys requires.
        for (int i = 0; i < W; ++i) key[i] = 0;
        for (int k = 0; k < PLAYED_CELLS; ++k) {
            const uint64_t v = dense[board[played_cell(k)]];
            const int bit = k * bits;
            key[bit >> 6] |= v << (bit & 63);
            // A cell may straddle two words. At 5 bits, cell 12 starts at bit 60: its low 4 bits
            // go to the end of word 0 and its top bit to the start of word 1. The test also keeps
            // the shift below 64, since a straddling cell never starts at bit 0.
            if ((bit & 63) + bits > 64) key[(bit >> 6) + 1] |= v >> (64 - (bit & 63));
        }
    }

    // The board, and the hand that goes with it.
    template <int W>
    int unpack(const uint64_t* key, TileId* board) const {
        std::memcpy(board, border, BOARD_SIZE);
        const uint64_t mask = (1ull << bits) - 1;
        int sum = 0;
        for (int k = 0; k < PLAYED_CELLS; ++k) {
            const int bit = k * bits;
            uint64_t v = key[bit >> 6] >> (bit & 63);
            if ((bit & 63) + bits > 64) v |= key[(bit >> 6) + 1] << (64 - (bit & 63));
            // Cuts off the cells that follow in the same word, and the meta bits where a word
            // carries them.
            v &= mask;
            sum += static_cast<int>(v);
            board[played_cell(k)] = value[v];
        }
        return value[tile_sum - sum];
    }
};

// Spreads every input bit over the word, so that the low bits, which pick the slot, depend on the
// whole key. Packed boards that differ in a single cell would otherwise crowd together.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Zeroed memory straight from the system, in huge pages where it allows
// them: the probes land anywhere in a table, and small pages would cost a
// page walk on almost every one.
uint64_t* map_zeroed(uint64_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // Only a hint: the result is ignored because the table works with small pages too. The zeroed
    // pages matter more, since a clear OCCUPIED bit means an empty slot.
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<uint64_t*>(p);
}

// The positions of a layer, in memory straight from the system as well: a
// layer can outgrow what the machine has, and then the search must stop
// with the memory bound, not end in an exception.
struct WordArray {
    uint64_t* data = nullptr;
    size_t size = 0;      // words
    size_t capacity = 0;  // words
    WordArray() = default;
    WordArray(const WordArray&) = delete;
    WordArray& operator=(const WordArray&) = delete;
    ~WordArray() { release(); }

    uint64_t bytes() const { return capacity * sizeof(uint64_t); }
    void release() {
        if (data) munmap(data, bytes());
        data = nullptr;
        size = capacity = 0;
    }
    // Room for `words` in all; false (array unchanged) when the memory is not there.
    bool reserve(size_t words) {
        if (words <= capacity) return true;
        const size_t want = words * sizeof(uint64_t);
        void* p = data ? mremap(data, bytes(), want, MREMAP_MAYMOVE)
                       : mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        data = static_cast<uint64_t*>(p);
        capacity = words;
        return true;
    }
    void append(const uint64_t* words, size_t n) {
        std::memcpy(data + size, words, n * sizeof(uint64_t));
        size += n;
    }
    void swap(WordArray& other) {
        std::swap(data, other.data);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
    }
};

template <int W>
struct Table {
    // Open addressing with linear probing, W words to a slot. Entries are never removed, so a
    // probe may stop at the first empty slot. The table owns this mapping, and its length for
    // munmap comes from mask, so the two must change together.
    uint64_t* slots = nullptr;
    uint64_t mask = 0;  // capacity - 1, a power of two
    uint64_t used = 0;

    uint64_t capacity() const { return slots ? mask + 1 : 0; }
    uint64_t bytes() const { return capacity() * W * sizeof(uint64_t); }
    static uint64_t bytes_for(uint64_t capacity) { return capacity * W * sizeof(uint64_t); }
    ~Table() {
        if (slots) munmap(slots, bytes());
    }

    static uint64_t hash(const uint64_t* key) {
        uint64_t h = 0;
        for (int i = 0; i < W; ++i) h = mix(h ^ key[i]);
        return h;
    }

    static bool same(const uint64_t* slot, const uint64_t* key) {
        for (int i = 0; i < W - 1; ++i)
            if (slot[i] != key[i]) return false;
        // Only the stored side is masked; key must come with its meta bits clear or it would never
        // match.
        return (slot[W - 1] & ~META_MASK) == key[W - 1];
    }

    void prefetch(uint64_t h) const { __builtin_prefetch(slots + (h & mask) * W); }

    // Slot of key, or -1.
    int64_t find(const uint64_t* key) const { return find(key, hash(key)); }
    int64_t find(const uint64_t* key, uint64_t h) const {
        // Wraps around at the end of the table and ends only at the key or at an empty slot. A
        // full table would loop forever on a missing key; make_room prevents that by leaving at
        // least an eighth of the slots free.
        for (uint64_t i = h & mask;; i = (i + 1) & mask) {
            const uint64_t* s = slots + i * W;
            if (!(s[W - 1] & OCCUPIED)) return -1;
            if (same(s, key)) return static_cast<int64_t>(i);
        }
    }

    // Stores entry (key and meta bits) when its key is new; true then.
    bool insert(const uint64_t* entry) { return insert(entry, hash_of_entry(entry, entry[W - 1] & ~META_MASK)); }
    bool insert(const uint64_t* entry, uint64_t h) {
        // h must be the hash of the key without its meta bits, the same that find uses. With the
        // move left in, one board reached by two different pushes would land in two places and be
        // stored twice.
        const uint64_t key_last = entry[W - 1] & ~META_MASK;
        for (uint64_t i = h & mask;; i = (i + 1) & mask) {
            uint64_t* s = slots + i * W;
            if (!(s[W - 1] & OCCUPIED)) {
                for (int w = 0; w < W; ++w) s[w] = entry[w];
                ++used;
                return true;
            }
            bool equal = (s[W - 1] & ~META_MASK) == key_last;
            for (int w = 0; equal && w < W - 1; ++w) equal = s[w] == entry[w];
            // The entry already there keeps its move. It was stored earlier, in the same layer or
            // one nearer the root, so the chains read back from the table stay shortest.
            if (equal) return false;
        }
    }

    static uint64_t hash_of_entry(const uint64_t* entry, uint64_t key_last) {
        uint64_t key[W];
        for (int i = 0; i < W - 1; ++i) key[i] = entry[i];
        key[W - 1] = key_last;
        return hash(key);
    }

    // A table of new_capacity slots with every entry moved over; false
    // (table unchanged) when the memory is not there.
    bool grow(uint64_t new_capacity) {
        uint64_t* fresh = map_zeroed(bytes_for(new_capacity));
        if (!fresh) return false;
        Table bigger;
        bigger.slots = fresh;
        bigger.mask = new_capacity - 1;
        for (uint64_t i = 0; i < capacity(); ++i)
            if (slots[i * W + W - 1] & OCCUPIED) bigger.insert(slots + i * W);
        // After the swaps, bigger holds the old mapping and its destructor releases it. used is
        // left alone because the same entries are in the new table. On a table without slots the
        // loop does nothing and there is nothing to release, so this also makes the first
        // allocation.
        std::swap(slots, bigger.slots);
        std::swap(mask, bigger.mask);
        return true;
    }

    int move_at(uint64_t slot) const { return static_cast<int>((slots[slot * W + W - 1] >> MOVE_SHIFT) & 0x1F); }
};

using Clock = std::chrono::steady_clock;

template <int W>
struct Search {
    const Codec& codec;
    const SolveLimits& limits;
    Table<W> tables[2];                 // 0: from the start, 1: from the goal
    WordArray frontier[2];  // entries of the last layer, W words each
    // Layers finished in full on each side. A layer cut short by a bound is not counted.
    int depth[2] = {0, 0};
    SolveResult result;
    Clock::time_point began = Clock::now();

    Search(const Codec& c, const SolveLimits& l) : codec(c), limits(l) {}

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - began).count(); }

    void apply(const uint64_t* key, int move, uint64_t* out) const {
        Board b;
        const int hand = codec.unpack<W>(key, b);
        const SolverPush p = push_of(move);
        push_into(b, p.side, p.line, static_cast<TileId>(hand));
        codec.pack<W>(b, out);
    }

    // The moves from side's root to key, in the order made from the root.
    std::vector<int> chain(int side, const uint64_t* key) const {
        std::vector<int> moves;
        uint64_t cur[W], prev[W];
        std::memcpy(cur, key, sizeof cur);
        for (;;) {
            // The stored move is the one that led into cur, so undoing it gives the position
            // before. The walk runs from key back to the root, and the push made last comes first
            // in moves.
            const int64_t slot = tables[side].find(cur);
            const int move = slot < 0 ? static_cast<int>(ROOT_MOVE) : tables[side].move_at(static_cast<uint64_t>(slot));
            if (move == static_cast<int>(ROOT_MOVE)) break;
            moves.push_back(move);
            apply(cur, inverse(move), prev);
            std::memcpy(cur, prev, sizeof cur);
        }
        return moves;
    }

    void found(const uint64_t* key) {
        std::vector<int> from_start = chain(0, key);
        const std::vector<int> to_goal = chain(1, key);
        result.status = SOLVE_FOUND;
        // The start side is read from the meeting position backwards, so it is reversed here. The
        // goal side already runs from the meeting towards the goal, but its pushes were made
        // outwards from the goal and must be inverted: moves 0 then 7 come back as 7, 0 and become
        // 19, 12.
        for (auto it = from_start.rbegin(); it != from_start.rend(); ++it) result.pushes.push_back(push_of(*it));
        for (int move : to_goal) result.pushes.push_back(push_of(inverse(move)));
    }

    uint64_t allocated(const WordArray& next) const {
        return tables[0].bytes() + tables[1].bytes() + frontier[0].bytes() + frontier[1].bytes() + next.bytes();
    }

    // Room in next for one more entry: the array doubles while that fits in
    // the bound and the system has the memory.
    bool room_in(WordArray& next) const {
        if (next.size + W <= next.capacity) return true;
        const size_t more = next.capacity > 0 ? next.capacity : 1024 * W;
        return allocated(next) + more * sizeof(uint64_t) <= limits.memory_bytes && next.reserve(next.capacity + more);
    }

    // Room for one more entry in table s: the table doubles while old and
    // new fit in the bound together, and fills to 7/8 once it cannot.
    bool make_room(int s, const WordArray& next) {
        Table<W>& t = tables[s];
        if (t.used + 1 <= t.capacity() / 4 * 3) return true;
        const uint64_t bigger = t.capacity() * 2;
        if (allocated(next) + Table<W>::bytes_for(bigger) <= limits.memory_bytes && t.grow(bigger)) return true;
        return t.used + 1 <= t.capacity() / 8 * 7;
    }

    // One more layer on side s; true when the search is over.
    bool expand(int s) {
        Table<W>& own = tables[s];
        const Table<W>& other = tables[1 - s];
        WordArray next;
        uint64_t key[W], child[W];
        Board board, moved;
        uint64_t count = 0;
        const WordArray& layer = frontier[s];
        for (size_t at = 0; at < layer.size; at += W) {
            if ((++count & 1023) == 0 && limits.max_seconds > 0 && elapsed() > limits.max_seconds) {
                result.status = SOLVE_TIME_BOUND;
                return true;
            }
            std::memcpy(key, layer.data + at, sizeof key);
            const int came_by = static_cast<int>((key[W - 1] >> MOVE_SHIFT) & 0x1F);
            key[W - 1] &= ~META_MASK;
            const int hand = codec.unpack<W>(key, board);
            // All children first, their slots fetched ahead in both tables,
            // then the lookups: the cache misses overlap.
            uint64_t children[MOVE_COUNT][W];
            uint64_t hashes[MOVE_COUNT];
            int moves[MOVE_COUNT];
            int n = 0;
            for (int m = 0; m < MOVE_COUNT; ++m) {
                // Undoing the move that led here only goes back.
                if (came_by != static_cast<int>(ROOT_MOVE) && m == inverse(came_by)) continue;
                std::memcpy(moved, board, BOARD_SIZE);
                const SolverPush p = push_of(m);
                push_into(moved, p.side, p.line, static_cast<TileId>(hand));
                codec.pack<W>(moved, children[n]);
                hashes[n] = Table<W>::hash(children[n]);
                own.prefetch(hashes[n]);
                other.prefetch(hashes[n]);
                moves[n++] = m;
            }
            result.pushes_tried += static_cast<uint64_t>(n);
            for (int c = 0; c < n; ++c) {
                if (!make_room(s, next)) {
                    result.status = SOLVE_MEMORY_BOUND;
                    return true;
                }
                std::memcpy(child, children[c], sizeof child);
                child[W - 1] |= OCCUPIED | (static_cast<uint64_t>(moves[c]) << MOVE_SHIFT);
                if (!own.insert(child, hashes[c])) continue;
                if (!room_in(next)) {
                    result.status = SOLVE_MEMORY_BOUND;
                    return true;
                }
                next.append(child, W);
                if (other.find(children[c], hashes[c]) >= 0) {
                    found(children[c]);
                    return true;
                }
            }
        }
        ++depth[s];
        frontier[s].swap(next);
        if (frontier[s].size == 0) {
            result.status = SOLVE_IMPOSSIBLE;
            result.reason = "every position reachable from the " + std::string(s == 0 ? "start" : "goal") +
                            " was tried: the goal cannot be reached";
            return true;
        }
        return false;
    }

    void run(const TileId* start, const TileId* goal) {
        constexpr uint64_t FIRST_CAPACITY = 1024;
        uint64_t entry[W];
        for (int s = 0; s < 2; ++s) {
            if (!tables[s].grow(FIRST_CAPACITY)) {
                result.status = SOLVE_MEMORY_BOUND;
                return;
            }
            codec.pack<W>(s == 0 ? start : goal, entry);
            entry[W - 1] |= OCCUPIED | (ROOT_MOVE << MOVE_SHIFT);
            tables[s].insert(entry);
            if (!frontier[s].reserve(1024 * W)) {
                result.status = SOLVE_MEMORY_BOUND;
                return;
            }
            frontier[s].append(entry, W);
        }
        result.status = SOLVE_NOT_WITHIN;
        // A path found while a layer is added is a shortest one: nothing
        // reached so far on one side met anything on the other.
        while (depth[0] + depth[1] < limits.max_pushes) {
            const int s = frontier[1].size < frontier[0].size ? 1 : 0;
            if (expand(s)) break;
        }
        if (result.status == SOLVE_NOT_WITHIN || result.status == SOLVE_MEMORY_BOUND ||
            result.status == SOLVE_TIME_BOUND)
            result.depth_searched = depth[0] + depth[1];
        if (result.status == SOLVE_FOUND) result.depth_searched = static_cast<int>(result.pushes.size()) - 1;
        result.positions = tables[0].used + tables[1].used;
    }
};

template <int W>
SolveResult run_search(const Codec& codec, const SolveLimits& limits, const TileId* start, const TileId* goal) {
    Search<W> search(codec, limits);
    search.run(start, goal);
    search.result.seconds = search.elapsed();
    return search.result;
}

// The game tests the goal only after a push, so a start that already
// matches still needs a push that changes nothing or one there and back.
SolveResult solve_matching_start(const LevelRecord& level) {
    SolveResult r;
    r.status = SOLVE_FOUND;
    for (int m = 0; m < MOVE_COUNT; ++m) {
        Board b;
        std::memcpy(b, level.start_field, BOARD_SIZE);
        const SolverPush p = push_of(m);
        const int out = push_into(b, p.side, p.line, level.start_tile);
        // One push is enough when nothing changes, as with a line that holds only the tile in
        // hand. The board and the tile that comes out must both be as before.
        if (out == level.start_tile && std::memcmp(b, level.goal_field, BOARD_SIZE) == 0) {
            r.pushes = {p};
            return r;
        }
    }
    // Any push followed by its inverse restores the board. depth_searched is 1 because the loop
    // has ruled out every single push.
    r.pushes = {push_of(0), push_of(inverse(0))};
    r.depth_searched = 1;
    return r;
}

}  // namespace

SolveResult solve_level(const LevelRecord& level, const SolveLimits& limits) {
    SolveResult r;
    for (int c = 0; c < BOARD_SIZE; ++c) {
        if (is_border(c) && level.goal_field[c] != level.start_field[c]) {
            r.status = SOLVE_IMPOSSIBLE;
            r.reason = "a border cell differs between start and goal, and pushes never reach the border";
            return r;
        }
    }
    int count[256] = {};
    for (int k = 0; k < PLAYED_CELLS; ++k) {
        ++count[level.start_field[played_cell(k)]];
        --count[level.goal_field[played_cell(k)]];
    }
    ++count[level.start_tile];
    for (int v = 0; v < 256; ++v) {
        if (count[v] < 0) {
            r.status = SOLVE_IMPOSSIBLE;
            r.reason = "the goal holds tile " + std::to_string(v) + " more often than the start and the hand do";
            return r;
        }
    }
    if (std::memcmp(level.start_field, level.goal_field, BOARD_SIZE) == 0) {
        // Still at least one push, so a bound below that finds nothing.
        SolveResult matching = solve_matching_start(level);
        if (static_cast<int>(matching.pushes.size()) > limits.max_pushes) {
            matching.status = SOLVE_NOT_WITHIN;
            matching.pushes.clear();
            matching.depth_searched = limits.max_pushes;
        }
        return matching;
    }

    Codec codec{};
    int distinct = 0;
    bool present[256] = {};
    auto note = [&](uint8_t v) {
        if (!present[v]) {
            present[v] = true;
            codec.dense[v] = static_cast<uint8_t>(distinct);
            codec.value[distinct++] = v;
        }
    };
    for (int k = 0; k < PLAYED_CELLS; ++k) note(level.start_field[played_cell(k)]);
    note(level.start_tile);
    codec.bits = 1;
    while ((1 << codec.bits) < distinct) ++codec.bits;
    codec.words = (PLAYED_CELLS * codec.bits + META_BITS + 63) / 64;
    codec.tile_sum = codec.dense[level.start_tile];
    for (int k = 0; k < PLAYED_CELLS; ++k) codec.tile_sum += codec.dense[level.start_field[played_cell(k)]];
    for (int c = 0; c < BOARD_SIZE; ++c) codec.border[c] = is_border(c) ? level.start_field[c] : 0;

    switch (codec.words) {
    case 1: return run_search<1>(codec, limits, level.start_field, level.goal_field);
    case 2: return run_search<2>(codec, limits, level.start_field, level.goal_field);
    case 3: return run_search<3>(codec, limits, level.start_field, level.goal_field);
    default: return run_search<4>(codec, limits, level.start_field, level.goal_field);
    }
}

// Replays the pushes on a plain board, without codec or tables, and so checks a solution
// independently of the search. A negative result from push_into counts as failure. An empty list
// gives true only if the start already equals the goal.
bool pushes_solve_level(const LevelRecord& level, const std::vector<SolverPush>& pushes) {
    Board b;
    std::memcpy(b, level.start_field, BOARD_SIZE);
    int hand = level.start_tile;
    for (SolverPush p : pushes) {
        hand = push_into(b, p.side, p.line, static_cast<TileId>(hand));
        if (hand < 0) return false;
    }
    return std::memcmp(b, level.goal_field, BOARD_SIZE) == 0;
}

void push_click(SolverPush push, int* x, int* y) {
    const int row_y = 21 + 26 * (push.line - 1);  // inside the row's click zone
    const int col_x = 24 + 32 * (push.line - 1);
    switch (push.side) {
    case PUSH_RIGHT: *x = 205, *y = row_y; break;
    case PUSH_LEFT: *x = 4, *y = row_y; break;
    case PUSH_TOP: *x = col_x, *y = 4; break;
    // Side 2, the bottom, and any value outside 1..4.
    default: *x = col_x, *y = 170; break;
    }
}

std::string push_words(SolverPush push) {
    static const char* const SIDES[] = {"?", "right", "bottom", "left", "top"};
    return std::string(SIDES[push.side <= 4 ? push.side : 0]) + " " + std::to_string(push.line);
}
