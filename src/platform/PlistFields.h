// PlistFields: small readers for the sprite-sheet and particle loaders on top of libplist's C
// API: parse XML into an owned root, typed field lookup with defaults, and the "{x,y}" /
// "{{x,y},{w,h}}" text forms. Never throws; bad fields fall back to the caller's default.
#pragma once

#include "platform/Geometry.h"

#include <plist/plist.h>

#include <memory>
#include <string>

namespace bw::plistfields {

struct PlistDeleter {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistRoot = std::unique_ptr<void, PlistDeleter>;

// Null when the text is not an XML property list.
PlistRoot parseXml(const std::string& xml);

plist_t child(plist_t dict, const char* key); // null unless dict is a dictionary with the key
bool isDict(plist_t node);
// Numbers accept <integer>, <real>, <true/>/<false/> and numeric <string>.
double number(plist_t dict, const char* key, double fallback);
bool boolean(plist_t dict, const char* key, bool fallback);
std::string string(plist_t dict, const char* key, const std::string& fallback = {});

// "{1,2}" -> (1, 2); "{{1,2},{3,4}}" -> rectangle. False (out untouched) when malformed.
bool parseVec2(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);

} // namespace bw::plistfields
