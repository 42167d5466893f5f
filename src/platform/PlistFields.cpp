/*
 * Turns property list entries and coordinate strings into plain values. The typed readers go
 * through one lookup and answer with null or the caller's fallback when the entry is missing or
 * has a type they do not take. The geometry parsers stand apart: they share one scanner over the
 * text and report failure instead of falling back.
 */
#include "platform/PlistFields.h"

#include "platform/Plist.h"

#include <cstdlib>

namespace bw::plistfields {

std::optional<VariantMap> parseDict(const std::string& xml) {
    std::optional<Variant> root = Plist::fromXml(xml);
    if (!root || root->type() != Variant::Type::Map) return std::nullopt;
    return root->asMap();
}

// The pointer leads into dict itself, so it is good only while dict and that entry live.
const Variant* child(const VariantMap& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

const VariantMap* childDict(const VariantMap& dict, const char* key) {
    const Variant* v = child(dict, key);
    return v && v->type() == Variant::Type::Map ? &v->asMap() : nullptr;
}

double number(const VariantMap& dict, const char* key, double fallback) {
    const Variant* v = child(dict, key);
    if (!v) return fallback;
    switch (v->type()) {
    case Variant::Type::Integer:
    case Variant::Type::Float:
    case Variant::Type::Double:
    case Variant::Type::Boolean: return v->asDouble();
    case Variant::Type::String: {
        const std::string s = v->asString();
        char* end = nullptr;
        double parsed = std::strtod(s.c_str(), &end);
        // Both tests are needed: "" converts nothing, and "12px" stops at the p, so both give the
        // fallback, while "12" ends on the terminator and counts.
        return (end != s.c_str() && *end == '\0') ? parsed : fallback;
    }
    default: return fallback;
    }
}

bool boolean(const VariantMap& dict, const char* key, bool fallback) {
    const Variant* v = child(dict, key);
    if (!v) return fallback;
    if (v->type() == Variant::Type::Boolean) return v->asBool();
    // The fallback travels through number() as 1 or 0, so text that is not numeric, such as "yes",
    // returns it unchanged; "0" gives false and "2" true.
    return number(dict, key, fallback ? 1 : 0) != 0;
}

std::string string(const VariantMap& dict, const char* key, const std::string& fallback) {
    const Variant* v = child(dict, key);
    return v && v->type() == Variant::Type::String ? v->asString() : fallback;
}

namespace {

// Pulls every number out of a braces form into out (room for `expected`), checking the braces
// balance and the count.
bool numbersIn(const std::string& text, size_t expected, float* out) {
    size_t count = 0;
    int depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') { ++depth; ++p; continue; }
        // Going below zero catches "}1,2{", whose braces would cancel out by the end.
        if (c == '}') { if (--depth < 0) return false; ++p; continue; }
        if (c == ',' || c == ' ' || c == '\t') { ++p; continue; }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // The count is tested before the write, so a surplus number never lands past the end of
        // out.
        if (end == p || count == expected) return false;
        out[count++] = v;
        p = end;
    }
    return depth == 0 && count == expected;
}

} // namespace

bool parseVec2(const std::string& text, Vec2& out) {
    // Parsing into a local array keeps out untouched when the text fails halfway.
    float n[2];
    if (!numbersIn(text, 2, n)) return false;
    out = {n[0], n[1]};
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    float n[2];
    if (!numbersIn(text, 2, n)) return false;
    out = {n[0], n[1]};
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    float n[4];
    if (!numbersIn(text, 4, n)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

} // namespace bw::plistfields
