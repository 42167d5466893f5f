// MapTextParser: reads the small texts battle maps store in object properties: node triples
// "{x,y,z}" (the rules of the game's three-number vector text) and points "{x,y}". Pure text
// handling; no map access.
#pragma once

#include <string>

#include "platform/Geometry.h"

class MapTextParser {
public:
    // The three-number text rules: exactly three non-empty comma-separated pieces inside one
    // pair of braces, each read with strtod; (0, 0, 0) otherwise. ok tells which case it was.
    static bw::Vec3 vec3FromString(const std::string& text, bool* ok = nullptr);
    // The same rules with two pieces.
    static bw::Vec2 pointFromString(const std::string& text, bool* ok = nullptr);
};
