// TileCodes: meaning of the one-character tile codes of a design's ground rows.
// Used by the parser (to refuse unknown codes), the node layout (walk/build) and the painter.
// Pure functions; the list here is the documented legend of docs/level-design.md.
#pragma once

#include <string_view>

namespace bw::levelgen {

class TileCodes {
public:
    // Every code a ground row may hold.
    static constexpr std::string_view kAll = ".o=:wi#sdnghSTbrk";

    static bool isKnown(char c) { return c != '\0' && kAll.find(c) != std::string_view::npos; }
    // Path layer 0 cells: roads and open fields.
    static bool isWalkable(char c) { return c == '=' || c == ':'; }
    // Cells that take a turret: plots beside roads and open fields (where building makes the maze).
    static bool isBuildable(char c) { return c == 'o' || c == ':'; }
    // Decorations standing on the world's base ground.
    static bool isDecoration(char c) { return c == 'T' || c == 'b' || c == 'r' || c == 'k'; }
};

} // namespace bw::levelgen
