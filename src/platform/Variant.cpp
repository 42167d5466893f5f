/*
 * Converts a tagged value to the kind a caller asks for, and holds the text-to-number rules that
 * TmxProperty shares. The readers switch on type(), which is the index of the held alternative, so
 * the enum and the std::variant must list their kinds in the same order. Readers leave the value
 * as it is and answer zero, false or empty for a kind they cannot convert, whereas list() and
 * map() replace it.
 */
#include "platform/Variant.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bw {

// Reads up to the first non-digit, so " -7x" gives -7 and "3.9" gives 3. Numbers beyond int
// saturate at INT_MAX or INT_MIN.
int leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps long long from overflowing on a long run of digits. The limit is one
        // above INT_MAX so that "-2147483648" still comes out exact.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// strtod also takes exponents, hexadecimal, "inf" and "nan", and its decimal point follows the C
// locale.
double leadingDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

namespace {

// Casting an out-of-range double to int is undefined, hence the clamp. NaN fails both comparisons,
// so it needs its own test. In range, the fraction is cut: -2.7 gives -2.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Nine significant digits bring a float back exactly, but a double can lose its last digits.
std::string formatReal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

} // namespace

int Variant::asInt() const {
    switch (type()) {
    case Type::Integer: return std::get<int>(m_value);
    case Type::Float: return clampToInt(std::get<float>(m_value));
    case Type::Double: return clampToInt(std::get<double>(m_value));
    case Type::Boolean: return std::get<bool>(m_value) ? 1 : 0;
    case Type::String: return leadingInt(std::get<std::string>(m_value));
    default: return 0;
    }
}

double Variant::asDouble() const {
    switch (type()) {
    case Type::Integer: return std::get<int>(m_value);
    case Type::Float: return std::get<float>(m_value);
    case Type::Double: return std::get<double>(m_value);
    case Type::Boolean: return std::get<bool>(m_value) ? 1.0 : 0.0;
    case Type::String: return leadingDouble(std::get<std::string>(m_value));
    default: return 0.0;
    }
}

float Variant::asFloat() const { return static_cast<float>(asDouble()); }

bool Variant::asBool() const {
    switch (type()) {
    case Type::Integer: return std::get<int>(m_value) != 0;
    case Type::Float: return std::get<float>(m_value) != 0.0f;
    case Type::Double: return std::get<double>(m_value) != 0.0;
    case Type::Boolean: return std::get<bool>(m_value);
    case Type::String: {
        const auto& s = std::get<std::string>(m_value);
        // Unlike the numeric readers, this compares whole texts: "0.0" and "no" are true.
        return !(s.empty() || s == "0" || s == "false");
    }
    case Type::List: return !std::get<VariantList>(m_value).empty();
    case Type::Map: return !std::get<VariantMap>(m_value).empty();
    default: return false;
    }
}

std::string Variant::asString() const {
    switch (type()) {
    case Type::Integer: return std::to_string(std::get<int>(m_value));
    case Type::Float: return formatReal(std::get<float>(m_value));
    case Type::Double: return formatReal(std::get<double>(m_value));
    case Type::Boolean: return std::get<bool>(m_value) ? "true" : "false";
    case Type::String: return std::get<std::string>(m_value);
    default: return {};
    }
}

const VariantList& Variant::asList() const {
    static const VariantList empty;
    if (auto* l = std::get_if<VariantList>(&m_value)) return *l;
    return empty;
}

const VariantMap& Variant::asMap() const {
    static const VariantMap empty;
    if (auto* m = std::get_if<VariantMap>(&m_value)) return *m;
    return empty;
}

// Any other kind held before is discarded, and references into it become invalid.
VariantList& Variant::list() {
    if (!std::holds_alternative<VariantList>(m_value)) m_value = VariantList{};
    return std::get<VariantList>(m_value);
}

VariantMap& Variant::map() {
    if (!std::holds_alternative<VariantMap>(m_value)) m_value = VariantMap{};
    return std::get<VariantMap>(m_value);
}

} // namespace bw
