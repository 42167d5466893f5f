// SpriteSheetReader: libplist-based reading of sheet plists (see SpriteSheetReader.h).
#include "artkit/SpriteSheetReader.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bw::art {

namespace {

// Turns a sheet's XML property list into a SheetInfo: read loads the whole file, lets libplist
// build a node tree, copies the values out and frees the tree. Points and rectangles are stored as
// brace texts, so stringOf fetches the text and parsePoint or parseRect hands it to numbersIn. A
// missing or wrongly typed node becomes an empty text, which numbersIn refuses, so absent geometry
// needs no check of its own. The caller's SheetInfo is assigned only after the entries have
// parsed.
std::string stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    char* s = nullptr;
    plist_get_string_val(node, &s);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// Braces and commas become blanks, so "{{1,2},{3,4}}" is read as 1 2 3 4. The cast cuts fractions
// towards zero, and values may be partly filled when the result is false.
bool numbersIn(const std::string& text, int* values, int count) {
    std::string cleaned;
    for (char c : text) cleaned += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    std::istringstream in(cleaned);
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (!(in >> v)) return false;
        if (!(v > -1e7 && v < 1e7)) return false; // also refuses NaN; keeps the cast defined
        values[i] = static_cast<int>(v);
    }
    // One more readable number means the text holds more than count values, so a rectangle is not
    // accepted as a point.
    double extra;
    return !(in >> extra);
}

} // namespace

// The local array keeps a and b untouched when parsing fails.
bool SpriteSheetReader::parsePoint(const std::string& text, int* a, int* b) {
    int v[2];
    if (!numbersIn(text, v, 2)) return false;
    *a = v[0];
    *b = v[1];
    return true;
}

bool SpriteSheetReader::parseRect(const std::string& text, int* x, int* y, int* w, int* h) {
    int v[4];
    if (!numbersIn(text, v, 4)) return false;
    *x = v[0];
    *y = v[1];
    *w = v[2];
    *h = v[3];
    return true;
}

bool SpriteSheetReader::read(const std::filesystem::path& plistPath, SheetInfo* out, std::string* error) {
    std::ifstream in(plistPath, std::ios::binary);
    if (!in) {
        if (error) *error = plistPath.string() + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string xml = ss.str();
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        if (root) plist_free(root);
        if (error) *error = plistPath.string() + ": not a property-list dictionary";
        return false;
    }
    SheetInfo info;
    bool ok = true;
    // Both nodes are borrowed from root, so the single plist_free(root) below releases them;
    // neither may be used after it.
    plist_t meta = plist_dict_get_item(root, "metadata");
    plist_t frames = plist_dict_get_item(root, "frames");
    if (!meta || plist_get_node_type(meta) != PLIST_DICT || !frames || plist_get_node_type(frames) != PLIST_DICT) {
        ok = false;
    } else {
        info.textureFileName = stringOf(plist_dict_get_item(meta, "textureFileName"));
        ok = parsePoint(stringOf(plist_dict_get_item(meta, "size")), &info.pageW, &info.pageH);
        plist_t fmt = plist_dict_get_item(meta, "format");
        if (fmt && plist_get_node_type(fmt) == PLIST_UINT) {
            uint64_t v = 0;
            plist_get_uint_val(fmt, &v);
            info.format = static_cast<int>(v);
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(frames, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(frames, it, &key, &item);
            if (!key) break;
            SheetFrameInfo f;
            f.name = key;
            // libplist hands out an allocated copy of the key, so it is freed on each round,
            // before a bad entry can skip the rest.
            std::free(key);
            if (!item || plist_get_node_type(item) != PLIST_DICT) {
                ok = false;
                continue;
            }
            // Once ok is false the && chain parses no further geometry, but the loop still runs to
            // its end and reaches the release of the iterator and the tree.
            ok = ok && parseRect(stringOf(plist_dict_get_item(item, "frame")), &f.x, &f.y, &f.w, &f.h);
            ok = ok && parsePoint(stringOf(plist_dict_get_item(item, "offset")), &f.offsetX, &f.offsetY);
            ok = ok && parsePoint(stringOf(plist_dict_get_item(item, "sourceSize")), &f.sourceW, &f.sourceH);
            ok = ok && parseRect(stringOf(plist_dict_get_item(item, "sourceColorRect")), &f.colorX, &f.colorY,
                                 &f.colorW, &f.colorH);
            plist_t rot = plist_dict_get_item(item, "rotated");
            if (rot && plist_get_node_type(rot) == PLIST_BOOLEAN) {
                uint8_t b = 0;
                plist_get_bool_val(rot, &b);
                f.rotated = b != 0;
            }
            info.frames.push_back(std::move(f));
        }
        free(it);
    }
    plist_free(root);
    if (!ok) {
        if (error) *error = plistPath.string() + ": malformed sheet entry";
        return false;
    }
    std::sort(info.frames.begin(), info.frames.end(),
              [](const SheetFrameInfo& a, const SheetFrameInfo& b) { return a.name < b.name; });
    *out = std::move(info);
    return true;
}

} // namespace bw::art
