#include "platform/MallocPolicy.h"

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

namespace bw {

void MallocPolicy::apply() {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
    // A threshold the user set in the environment wins (for comparisons).
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") || (tunables && std::strstr(tunables, "mmap_threshold"))) return;
    // Setting the threshold also turns off its dynamic rise (and the trim threshold's with it).
    if (mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold)) != 1) BW_LOG_WARN("memory: the allocator kept its mmap threshold");
#endif
}

} // namespace bw
