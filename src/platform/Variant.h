// Variant: a tagged value (none, integer, float, double, boolean, string, list, string-keyed map)
// used by the save store, resource tables, the battle snapshot and round infos. Conversions between
// kinds follow text rules: an integer from the leading decimal number of a text, false for "0",
// "false" and the empty text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace bw {

class Variant;
using VariantList = std::vector<Variant>;
using VariantMap = std::map<std::string, Variant>;

class Variant {
public:
    enum class Type { None, Integer, Float, Double, Boolean, String, List, Map };

    Variant() = default;
    Variant(int v) : m_value(v) {}
    Variant(unsigned v) : m_value(static_cast<int>(v)) {}
    Variant(float v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(bool v) : m_value(v) {}
    Variant(const char* v) : m_value(std::string(v ? v : "")) {}
    Variant(std::string v) : m_value(std::move(v)) {}
    Variant(VariantList v) : m_value(std::move(v)) {}
    Variant(VariantMap v) : m_value(std::move(v)) {}

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::None; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The list or map held, or an empty one for any other kind.
    const VariantList& asList() const;
    const VariantMap& asMap() const;
    VariantList& list();  // turns this value into a list if it is not one
    VariantMap& map();    // turns this value into a map if it is not one

    bool operator==(const Variant& other) const { return m_value == other.m_value; }
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, int, float, double, bool, std::string, VariantList, VariantMap> m_value;
};

// Shared text rules: leading decimal integer (optional sign, leading spaces), 0 when none.
int leadingInt(const std::string& text);
double leadingDouble(const std::string& text);

} // namespace bw
