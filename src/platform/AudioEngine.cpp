/*
 * Turns a sound's name into a file path, taking the name itself as the path when no resolver is
 * set.
 */
#include "platform/AudioEngine.h"

#include "platform/Log.h"

#include <filesystem>

namespace bw {

std::string AudioEngine::resolveOrLog(const std::string& name) const {
    std::string path;
    if (m_resolver) {
        path = m_resolver(name);
    } else {
        // With an error_code the file test reports failure as false instead of throwing.
        std::error_code ec;
        if (!name.empty() && std::filesystem::is_regular_file(name, ec)) path = name;
    }
    if (path.empty()) BW_LOG_ERROR("audio: cannot find \"%s\"", name.c_str());
    return path;
}

} // namespace bw
