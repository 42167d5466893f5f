// BrowserStorage: the browser build keeps the writable folders in memory and copies them to the
// page's IndexedDB. changed() asks for that copy after a commit (coalesced: one copy runs at a
// time and one more follows if anything changed meanwhile), so a closed or killed tab loses at
// most the last commit, as a killed process does on the desktop. On the desktop it does nothing.
// hasThreads says whether this build may start threads (the browser build without threads may not).
#pragma once

namespace bw {

class BrowserStorage {
public:
    static void changed();

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool hasThreads = false;
#else
    static constexpr bool hasThreads = true;
#endif
};

} // namespace bw
