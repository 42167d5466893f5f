// TmxProperty: one custom property of a TMX map, layer, tileset or object, with the type Tiled
// gave it. The value is kept as written in the file; the typed readers convert on demand.
// Pure data; no dependency beyond the standard library.
#pragma once

#include <string>

namespace bw {

struct TmxProperty {
    enum class Type { String, Int, Float, Bool, Color, File, Object, Class };

    std::string name;
    Type type = Type::String;
    std::string value;

    // Tiled's type attribute ("int", "float", "bool", ...); anything unknown reads as a string.
    static Type typeFromName(const std::string& name);

    int asInt() const;        // leading integer of the text, 0 when none
    double asDouble() const;  // leading number of the text, 0 when none
    bool asBool() const;      // "true" or a non-zero number
};

} // namespace bw
