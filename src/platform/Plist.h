// Plist: property lists to and from Variant, on libplist's C API. <integer> becomes Integer,
// <real> Double, <true/>/<false/> Boolean, <string> String, <array> List, <dict> Map; dates,
// data and reals that are not finite are skipped with a log line. Float and Double both write as
// <real>. Malformed or too deeply nested input logs one line and yields nothing. Reads XML and
// binary ("bplist00") lists; writes XML.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Variant.h"

namespace bw {

class Files;

class Plist {
public:
    // Deeper documents are refused: the parser underneath recurses once per level.
    static constexpr int kMaxDepth = 128;

    // Binary lists are expanded to a tree: one that shares objects so much that the tree would
    // outgrow what its size allows (32 bytes a value plus its text, about what a list of that
    // size without shared objects reaches) or this many bytes is refused like one nested too deeply.
    static constexpr uint64_t kMaxBinaryBytes = uint64_t{1} << 26;

    static std::optional<Variant> fromXml(std::string_view bytes);
    static std::optional<Variant> fromBinary(std::string_view bytes);
    // Either form, told apart by the binary list's "bplist00" mark.
    static std::optional<Variant> fromBytes(std::string_view bytes);
    static bool isBinary(std::string_view bytes);
    // name is looked up through files (search paths, or an absolute path); either form.
    static std::optional<Variant> readFile(const Files& files, const std::string& name);

    // The XML text of value; nothing when the root is None or the value is nested too deeply.
    // None values inside lists and maps are left out with a log line.
    static std::optional<std::string> toXml(const Variant& value);
    // Written atomically; name is relative to the writable folder, or absolute.
    static bool writeFile(const Files& files, const std::string& name, const Variant& value);
};

} // namespace bw
