// TmxProperties: the ordered custom properties of one TMX element, with lookup by name. The
// first property of a name wins, as Tiled never writes two.
#pragma once

#include <string>
#include <vector>

#include "platform/TmxProperty.h"

namespace bw {

class TmxProperties {
public:
    std::vector<TmxProperty> items;

    const TmxProperty* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    std::string getString(const std::string& name, const std::string& fallback = {}) const;
    int getInt(const std::string& name, int fallback = 0) const;
    double getDouble(const std::string& name, double fallback = 0.0) const;
    bool getBool(const std::string& name, bool fallback = false) const;
    bool empty() const { return items.empty(); }
};

} // namespace bw
