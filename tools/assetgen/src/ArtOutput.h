// ArtOutput: everything one generator run will write, collected before anything is drawn: sprite
// sheets by path, standalone pictures (PNG or JPEG) and text files. The art modules fill it;
// AssetGenerator renders and writes it (in parallel, each job independent and deterministic).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "artkit/SpriteSheetBuilder.h"

namespace bw::art {

class ArtOutput {
public:
    using DrawFn = SpriteSheetBuilder::DrawFn;
    enum class Format { Png, Jpeg };

    struct Image {
        std::string path; // relative to the output root, with extension
        int width = 0;
        int height = 0;
        Format format = Format::Png;
        DrawFn draw;
    };

    // The sheet "<path>.png/.plist" (path without extension), made on first use.
    SpriteSheetBuilder& sheet(const std::string& path);
    void image(const std::string& path, int width, int height, DrawFn draw, Format format = Format::Png);
    void text(const std::string& path, std::string content);
    bool hasImage(const std::string& path) const;

    const std::map<std::string, std::unique_ptr<SpriteSheetBuilder>>& sheets() const { return m_sheets; }
    const std::vector<Image>& images() const { return m_images; }
    const std::map<std::string, std::string>& texts() const { return m_texts; }

private:
    std::map<std::string, std::unique_ptr<SpriteSheetBuilder>> m_sheets;
    std::vector<Image> m_images;
    std::map<std::string, std::string> m_texts;
};

} // namespace bw::art
