// ScratchFolder: a fresh folder under the system's temporary folder, removed with everything in it
// when the object goes. A simulated battle or campaign without --save-dir saves there, so the
// player's own saves are never touched.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

struct ScratchFolder {
    std::string path;
    // `prefix` names the folder ("bulwark-sim" -> bulwark-sim-XXXXXX); false when none can be made.
    bool make(const std::string& prefix) {
        std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(t.data())) return false;
        path = t;
        return true;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};
