// MallocPolicy: how the C library's allocator hands memory back, set once at start-up. glibc
// raises its mmap threshold each time a large block is freed, up to 32 MB: after the first big
// picture decode (16 MB) every block below that size comes from the arenas instead, and a
// software GL driver's per-frame blocks (the vertex stream, a few hundred kilobytes a frame) then
// leave holes there that resident memory never gives back, so a long battle's footprint climbs
// by steps: 363 to 402 MB in ten minutes of battle, against 356 to 361 MB with the threshold held
// at a quarter megabyte (at one megabyte it still climbed to 397). A fixed threshold keeps large
// blocks in mappings of their own that go back to the system when freed.
#pragma once

#include <cstddef>

namespace bw {

class MallocPolicy {
public:
    // Blocks of this size or more are mapped apart (and returned on free).
    static constexpr size_t kMmapThreshold = 256u << 10;

    // Applies the policy; does nothing where the allocator is not glibc's, or when the
    // environment sets the threshold (GLIBC_TUNABLES, MALLOC_MMAP_THRESHOLD_). Call before the
    // window and the decode workers start.
    static void apply();
};

} // namespace bw
