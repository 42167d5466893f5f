#include "platform/PlistFields.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace bw::plistfields {

PlistRoot parseXml(const std::string& xml) {
    if (xml.empty() || xml.size() > std::numeric_limits<uint32_t>::max()) return nullptr;
    plist_t root = nullptr;
    plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    return PlistRoot(root);
}

bool isDict(plist_t node) { return node && plist_get_node_type(node) == PLIST_DICT; }

plist_t child(plist_t dict, const char* key) { return isDict(dict) ? plist_dict_get_item(dict, key) : nullptr; }

double number(plist_t dict, const char* key, double fallback) {
    plist_t n = child(dict, key);
    if (!n) return fallback;
    switch (plist_get_node_type(n)) {
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(n, &v);
        return v;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(n, &v);
        return double(int64_t(v)); // negatives come back as large unsigned values
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(n, &v);
        return v ? 1.0 : 0.0;
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(n, &s);
        double v = fallback;
        if (s) {
            char* end = nullptr;
            double parsed = std::strtod(s, &end);
            if (end != s) v = parsed;
            std::free(s);
        }
        return v;
    }
    default: return fallback;
    }
}

bool boolean(plist_t dict, const char* key, bool fallback) {
    plist_t n = child(dict, key);
    if (!n) return fallback;
    if (plist_get_node_type(n) == PLIST_BOOLEAN) {
        uint8_t v = 0;
        plist_get_bool_val(n, &v);
        return v != 0;
    }
    return number(dict, key, fallback ? 1 : 0) != 0;
}

std::string string(plist_t dict, const char* key, const std::string& fallback) {
    plist_t n = child(dict, key);
    if (!n || plist_get_node_type(n) != PLIST_STRING) return fallback;
    char* s = nullptr;
    plist_get_string_val(n, &s);
    std::string out = s ? s : fallback;
    std::free(s);
    return out;
}

namespace {

// Pulls every number out of a braces form, checking the braces balance and the count.
bool numbersIn(const std::string& text, size_t expected, std::vector<float>& out) {
    out.clear();
    int depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') { ++depth; ++p; continue; }
        if (c == '}') { if (--depth < 0) return false; ++p; continue; }
        if (c == ',' || c == ' ' || c == '\t') { ++p; continue; }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p) return false;
        out.push_back(v);
        p = end;
    }
    return depth == 0 && out.size() == expected;
}

} // namespace

bool parseVec2(const std::string& text, Vec2& out) {
    std::vector<float> n;
    if (!numbersIn(text, 2, n)) return false;
    out = {n[0], n[1]};
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    std::vector<float> n;
    if (!numbersIn(text, 2, n)) return false;
    out = {n[0], n[1]};
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    std::vector<float> n;
    if (!numbersIn(text, 4, n)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

} // namespace bw::plistfields
