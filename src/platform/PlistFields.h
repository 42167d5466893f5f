// PlistFields: small readers for the sprite-sheet and particle loaders on top of the Plist
// module (XML property lists as Variant): the root dictionary, typed field lookup with
// defaults, and the "{x,y}" / "{{x,y},{w,h}}" text forms. Bad fields fall back to defaults.
#pragma once

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <optional>
#include <string>

namespace bw::plistfields {

// The root dictionary of an XML property list; nothing when the text is not one.
std::optional<VariantMap> parseDict(const std::string& xml);

const Variant* child(const VariantMap& dict, const char* key);
const VariantMap* childDict(const VariantMap& dict, const char* key); // null unless a dictionary
// Numbers accept <integer>, <real>, <true/>/<false/> and a <string> that is wholly numeric.
double number(const VariantMap& dict, const char* key, double fallback);
bool boolean(const VariantMap& dict, const char* key, bool fallback);
std::string string(const VariantMap& dict, const char* key, const std::string& fallback = {});

// "{1,2}" -> (1, 2); "{{1,2},{3,4}}" -> rectangle. False (out untouched) when malformed.
bool parseVec2(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);

} // namespace bw::plistfields
