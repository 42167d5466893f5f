// FileOut: folder creation and atomic replace (see FileOut.h).
#include "artkit/FileOut.h"

#include <fstream>
#include <system_error>

namespace bw::art {

// Writes files in a fixed order: create the parent folder, fill a temporary sibling, then rename
// it over the target.
bool FileOut::ensureParent(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // A bare file name has no parent, and there is nothing to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        if (error) *error = file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::filesystem::path FileOut::temporaryFor(const std::filesystem::path& file) {
    std::filesystem::path t = file;
    // Appended to the full name, so a.png becomes a.png.tmp in the same folder and the rename
    // stays within one file system.
    t += ".tmp";
    return t;
}

bool FileOut::commit(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        if (error) *error = file.string() + ": " + ec.message();
        // The message must be built before this call, which overwrites `ec`.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool FileOut::writeText(const std::filesystem::path& file, const std::string& content, std::string* error) {
    if (!ensureParent(file, error)) return false;
    const auto tmp = temporaryFor(file);
    {
        // The inner scope closes the stream, so buffered bytes are written out before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) {
            if (error) *error = tmp.string() + ": cannot write";
            return false;
        }
    }
    return commit(tmp, file, error);
}

} // namespace bw::art
