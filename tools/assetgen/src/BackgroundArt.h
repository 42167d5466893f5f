// BackgroundArt: the large pictures of the image table: main-menu and loading backgrounds (JPEG),
// the level-select backdrop and its two map pages with the road and level spots, the counter
// strip, the tutorial's dark cover, the result frame and the shop progress bar. Also lists the
// level-spot positions on the map pages for the layouts (docs/art-names.md).
#pragma once

#include <utility>
#include <vector>

namespace bw::art {

class ArtOutput;

class BackgroundArt {
public:
    static constexpr int kMapPageW = 1200;
    static constexpr int kMapPageH = 640;
    // Level spot centres on page 1 (levels 1..12) or page 2 (levels 13..18), pixels from the
    // top-left of the page picture.
    static const std::vector<std::pair<int, int>>& levelSpots(int page);
    static void describe(ArtOutput& out);
};

} // namespace bw::art
