// BattlePreview: a mock battle scene drawn from the generated sheets at game scale (turrets and
// enemies at half their drawn size on 50-pixel tiles over grass and road), for judging whether
// the pieces read at 50 x 50 and look like one game. A looking aid; the game draws its own scenes.
#pragma once

#include <filesystem>
#include <string>

namespace bw::art {

class BattlePreview {
public:
    // `generatedRoot` holds images/...; writes a 1000 x 600 PNG to `outPng`.
    static bool render(const std::filesystem::path& generatedRoot, const std::filesystem::path& outPng, std::string* error);
    // A 1120 x 720 level-select screen built from the generated pieces (backdrop, map page with
    // level markers at the documented spots, stars, counters and buttons).
    static bool renderLevelSelect(const std::filesystem::path& generatedRoot, const std::filesystem::path& outPng,
                                  std::string* error);
};

} // namespace bw::art
