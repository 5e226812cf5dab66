// The transposition table of IDA*: for each position met, the best lower bound on its remaining
// moves that a finished search below it has proven.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace velmor::solver {

class TranspositionTable {
public:
    // The table starts with 2^firstBits entries and grows with the search up to 2^maxBits.
    TranspositionTable(int firstBits, int maxBits) : maxBits_(maxBits) { Resize(std::min(firstBits, maxBits)); }

    // The bound stored for a position, 0 when none is.
    int Known(std::uint64_t hash) const {
        const std::uint64_t packed = At(hash).Packed;
        return ((packed ^ hash) >> kBoundBits) == 0 ? static_cast<int>(packed & kBoundMask) : 0;
    }

    // Stores a bound for a position, over whatever stood in its entry.
    void Store(std::uint64_t hash, int bound) {
        At(hash).Packed = (hash & ~kBoundMask) | static_cast<std::uint64_t>(std::clamp<int>(bound, 0, kBoundMask));
    }

    // Asks the processor to fetch a position's entry, which Known will read soon.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&At(hash)); }

    // Called as the search goes on, with the number of positions searched so far: about one
    // entry for every position is enough that few useful bounds are overwritten, while a smaller
    // table stays more in the caches (on a virtual machine a read from a large table costs as
    // much as the rest of a position's work). The entries move to the larger table, since the
    // bounds they hold would cost as many positions to find again.
    void GrowFor(std::uint64_t positions) {
        if (positions < growAt_) return;
        growAt_ = 2 * positions;
        int bits = bits_;
        while (bits < maxBits_ && (std::uint64_t{1} << bits) < positions) ++bits;
        if (bits > bits_) Grow(bits);
    }

private:
    // One entry is eight bytes, so that more of the table stays in the caches: the high 48 bits
    // of the position's hash and, in the low 16 bits, the proven bound (no solution from this
    // position takes fewer moves).
    struct Entry {
        std::uint64_t Packed = 0;
    };
    static constexpr int kBoundBits = 16;
    static constexpr std::uint64_t kBoundMask = (std::uint64_t{1} << kBoundBits) - 1;
    static_assert(sizeof(Entry) == 8, "an entry is one 64-bit word");

    // Moves every entry to a table of 2^bits entries. An entry keeps the high bits of its hash
    // and its place in the table the low ones, so the whole hash is known again.
    // A position's entry. The index fits a size_t: the table is held in memory. (On the page's
    // 32-bit WebAssembly a size_t is narrower than a hash.)
    Entry& At(std::uint64_t hash) const { return entries_[static_cast<std::size_t>(hash & mask_)]; }

    void Grow(int bits) {
        static_assert(kBoundBits <= 16, "the first table's places give the hash's bound bits back");
        std::unique_ptr<Entry[], Free> old = std::move(entries_);
        const std::uint64_t oldSize = mask_ + 1;
        Resize(bits);
        for (std::uint64_t i = 0; i < oldSize; ++i) {
            const std::uint64_t packed = old[static_cast<std::size_t>(i)].Packed;
            if (packed == 0) continue;
            const std::uint64_t hash = (packed & ~kBoundMask) | (i & kBoundMask);
            At(hash).Packed = packed;
        }
    }

    void Resize(int bits) {
        // The table is read at random, one entry per position, so with small pages nearly every
        // lookup also misses the address translation cache; large pages avoid that.
        const std::size_t bytes = (std::size_t{1} << bits) * sizeof(Entry);
        constexpr std::size_t kLargePage = std::size_t{2} << 20;
        const std::size_t align = bytes >= kLargePage ? kLargePage : alignof(Entry);
        entries_.reset(static_cast<Entry*>(std::aligned_alloc(align, bytes)));
        if (!entries_) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (bytes >= kLargePage) madvise(entries_.get(), bytes, MADV_HUGEPAGE);
#endif
        std::memset(static_cast<void*>(entries_.get()), 0, bytes);
        bits_ = bits;
        mask_ = (std::uint64_t{1} << bits) - 1;
    }

    struct Free {
        void operator()(Entry* entries) const { std::free(entries); }
    };
    std::unique_ptr<Entry[], Free> entries_;
    int bits_ = 0;
    const int maxBits_;
    std::uint64_t mask_ = 0;
    std::uint64_t growAt_ = std::uint64_t{1} << 14;
};

}  // namespace velmor::solver
