// SpriteSheetListing: what a sprite sheet's property list tells the frame store: the page's file
// name, the format, and each frame's fields as text, in name order. Sheets in the plain form the
// generator writes are read by a direct scan of the text (no property-list tree, no Variant);
// anything else (comments, entities, other value types, duplicate keys, binary lists) goes
// through the general property-list reader, and both ways give the same listing.
#pragma once

#include "platform/Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct SpriteSheetListing {
    struct Frame {
        std::string name;
        bool isDict = true;      // false when the entry is no dictionary (a malformed frame)
        std::string frame;       // "{{x,y},{w,h}}", "" when absent or not a string
        std::string offset;      // "{x,y}"
        std::string sourceSize;  // "{w,h}"
        bool rotated = false;
        bool operator==(const Frame&) const = default;
    };
    double format = 2;
    std::string textureFileName;  // "" when absent
    std::vector<Frame> frames;    // sorted by name, no name twice
    bool operator==(const SpriteSheetListing&) const = default;

    // Nothing when the text is no property list whose root has a "frames" dictionary.
    static std::optional<SpriteSheetListing> read(std::string_view text);
    // The direct scan alone: nothing when the text is not in the plain form (the caller then
    // needs the general reader).
    static std::optional<SpriteSheetListing> scanPlain(std::string_view text);
    // The general reader's tree, as a listing.
    static std::optional<SpriteSheetListing> fromDict(const std::optional<VariantMap>& root);
};

} // namespace bw
