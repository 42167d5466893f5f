// ArtOutput: the collected outputs of one run (see ArtOutput.h).
#include "ArtOutput.h"

#include <algorithm>

namespace bw::art {

// Collects the outputs by path: sheet returns the same builder whenever a path is repeated, so
// several callers can add frames to one page, while image and text replace what an earlier call
// stored there.
SpriteSheetBuilder& ArtOutput::sheet(const std::string& path) {
    auto& slot = m_sheets[path];
    if (!slot) slot = std::make_unique<SpriteSheetBuilder>(path);
    return *slot;
}

void ArtOutput::image(const std::string& path, int width, int height, DrawFn draw, Format format) {
    // A replaced picture keeps its place in the list.
    for (auto& img : m_images) {
        if (img.path == path) {
            img = Image{path, width, height, format, std::move(draw)};
            return;
        }
    }
    m_images.push_back(Image{path, width, height, format, std::move(draw)});
}

void ArtOutput::text(const std::string& path, std::string content) { m_texts[path] = std::move(content); }

bool ArtOutput::hasImage(const std::string& path) const {
    return std::any_of(m_images.begin(), m_images.end(), [&](const Image& i) { return i.path == path; });
}

} // namespace bw::art
