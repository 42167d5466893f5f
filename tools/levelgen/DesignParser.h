// DesignParser: reads one compact level design text (format in docs/level-design.md) into a
// LevelDesign. Checks syntax and value ranges only; whether the level works (connected paths,
// safe area, wave rules) is LevelValidator's job. Errors name the file and line.
#pragma once

#include <string>

#include "LevelDesign.h"

namespace bw::levelgen {

class DesignParser {
public:
    // Parses `text` (named `fileName` in messages). On failure returns false and sets `error`.
    bool parse(const std::string& fileName, const std::string& text, LevelDesign& out);
    const std::string& error() const { return m_error; }

private:
    bool fail(int line, const std::string& message);
    bool parseCell(const std::string& token, LevelDesign::Cell& cell, int line);
    bool parseGroup(const std::string& token, LevelDesign::Group& group, int line);
    bool parseRound(const std::string& rest, LevelDesign& out, int line);

    std::string m_fileName;
    std::string m_error;
};

} // namespace bw::levelgen
