// LevelJsonWriter: the level file ("level/levelN/levelN.json") and the round files
// ("levelN_roundR_Casual.json", "_Tough", "_Heroic") of a design, as text. One spawn or path
// per line so that tuning a level reads well in a diff. Does not touch the file system.
#pragma once

#include <string>

#include "LevelDesign.h"

namespace bw::levelgen {

class LevelJsonWriter {
public:
    static constexpr const char* kDifficultyNames[3] = {"Casual", "Tough", "Heroic"};

    static std::string levelFile(const LevelDesign& design);
    static std::string roundFile(const LevelDesign& design, size_t round, size_t difficulty);
};

} // namespace bw::levelgen
