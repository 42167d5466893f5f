// TmxProperty and TmxProperties: typed readers over the values kept as text.
#include "platform/TmxProperty.h"

#include "platform/TmxProperties.h"
#include "platform/Variant.h"

namespace bw {

// Matching is exact and case-sensitive, so "Int" or an empty name becomes String. The result is
// only a label: asInt(), asDouble() and asBool() go by the text and ignore it.
TmxProperty::Type TmxProperty::typeFromName(const std::string& name) {
    if (name == "int") return Type::Int;
    if (name == "float") return Type::Float;
    if (name == "bool") return Type::Bool;
    if (name == "color") return Type::Color;
    if (name == "file") return Type::File;
    if (name == "object") return Type::Object;
    if (name == "class") return Type::Class;
    return Type::String;
}

int TmxProperty::asInt() const { return leadingInt(value); }

double TmxProperty::asDouble() const { return leadingDouble(value); }

// Text other than "true" and "false" is judged by its leading number: "0.5" is true, while "0" and
// "yes" are false, the latter because it has no number.
bool TmxProperty::asBool() const {
    if (value == "true") return true;
    if (value == "false" || value.empty()) return false;
    return leadingDouble(value) != 0.0;
}

// The pointer leads into items, so it dangles once the vector reallocates.
const TmxProperty* TmxProperties::find(const std::string& name) const {
    for (const auto& p : items)
        if (p.name == name) return &p;
    return nullptr;
}

std::string TmxProperties::getString(const std::string& name, const std::string& fallback) const {
    const TmxProperty* p = find(name);
    return p ? p->value : fallback;
}

// The fallback covers only a missing property. One that is present with the text "abc" gives 0.
int TmxProperties::getInt(const std::string& name, int fallback) const {
    const TmxProperty* p = find(name);
    return p ? p->asInt() : fallback;
}

double TmxProperties::getDouble(const std::string& name, double fallback) const {
    const TmxProperty* p = find(name);
    return p ? p->asDouble() : fallback;
}

bool TmxProperties::getBool(const std::string& name, bool fallback) const {
    const TmxProperty* p = find(name);
    return p ? p->asBool() : fallback;
}

} // namespace bw
