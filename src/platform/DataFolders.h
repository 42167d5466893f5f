// DataFolders: where the game's data is when nobody names a folder. An installed game keeps its
// data at a fixed place relative to its executable (bin/../share/bulwark), so a prefix that is
// moved or unpacked elsewhere still finds it; a game run from its build tree reads the generated
// assets and then the hand-written assets/ of the source tree it was built from.
#pragma once

#include <string>
#include <vector>

namespace bw {

class DataFolders {
public:
    // The search paths for a game whose executable is `executable` (an absolute path): the
    // installed data folder when it exists, else the build tree's folders.
    static std::vector<std::string> forExecutable(const std::string& executable);
    // forExecutable(runningExecutable()); the build tree's folders when the executable is unknown.
    static std::vector<std::string> defaults();
    // The installed data folder for `executable`, whether it exists or not; empty for a relative path.
    static std::string installedFor(const std::string& executable);
    // The absolute path of the running program with symbolic links resolved; empty when unknown.
    static std::string runningExecutable();
};

} // namespace bw
