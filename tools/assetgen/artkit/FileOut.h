// FileOut: writing generated files: creates parent folders and replaces the file through a
// temporary name, so an interrupted run never leaves a half-written asset behind.
#pragma once

#include <filesystem>
#include <string>

namespace bw::art {

struct FileOut {
    static bool ensureParent(const std::filesystem::path& file, std::string* error);
    static bool writeText(const std::filesystem::path& file, const std::string& content, std::string* error);
    // Temporary sibling name for an atomic replace ("<name>.tmp").
    static std::filesystem::path temporaryFor(const std::filesystem::path& file);
    static bool commit(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string* error);
};

} // namespace bw::art
