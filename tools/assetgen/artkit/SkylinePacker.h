// SkylinePacker: places rectangles on one fixed-size page with the bottom-left skyline rule.
// Used by SpriteSheetBuilder to try power-of-two page sizes from small to large. Pure geometry:
// knows nothing about pixels or frame names.
#pragma once

#include <optional>
#include <vector>

namespace bw::art {

class SkylinePacker {
public:
    struct Spot {
        int x = 0;
        int y = 0;
    };

    SkylinePacker(int width, int height);

    // Top-left corner (y down) of a free w x h area, or nothing when it does not fit.
    std::optional<Spot> insert(int w, int h);

private:
    struct Segment {
        int x, y, width;
    };

    bool fits(size_t index, int w, int h, int* y) const;

    int m_width;
    int m_height;
    std::vector<Segment> m_skyline;
};

} // namespace bw::art
