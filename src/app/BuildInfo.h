// BuildInfo: the game's name and version, shown by --version and in the window title bar.
#pragma once

namespace bw {

struct BuildInfo {
    static const char* name();
    static const char* version();
};

} // namespace bw
