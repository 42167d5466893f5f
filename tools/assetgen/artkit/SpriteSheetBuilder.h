// SpriteSheetBuilder: collects named frames (a size and a cairo drawing each), renders them, trims
// transparent margins, packs them on one power-of-two page and writes the page as a straight-alpha
// PNG plus the XML property list the engine's sprite-frame store reads (docs/sprite-sheet-format.md).
// Frames are padded by 2 px with their edge pixels repeated, so filtering never bleeds between frames.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bw::art {

class SpriteSheetBuilder {
public:
    using DrawFn = std::function<void(cairo_t* cr)>;

    // `sheetPath` is relative to the output root and has no extension, e.g. "images/pictures1".
    explicit SpriteSheetBuilder(std::string sheetPath, int maxPageSize = 4096);

    // `trim` false keeps the whole canvas (frames whose size and centre the game relies on).
    void add(const std::string& name, int width, int height, DrawFn draw, bool trim = true);
    bool contains(const std::string& name) const;
    size_t frameCount() const { return m_frames.size(); }
    const std::string& sheetPath() const { return m_sheetPath; }

    // Renders, packs and writes "<root>/<sheetPath>.png" and ".plist".
    bool write(const std::filesystem::path& root, std::string* error) const;

private:
    struct Frame {
        std::string name;
        int width = 0;
        int height = 0;
        bool trim = true;
        DrawFn draw;
    };

    std::string m_sheetPath;
    int m_maxPageSize;
    std::vector<Frame> m_frames;
};

} // namespace bw::art
