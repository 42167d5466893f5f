// LayoutParser: reads the JSON layout format (docs/layout-format.md) with rapidjson into a
// LayoutDocument. Malformed JSON or a missing root gives null with one error line; a bad field
// gives a warning and its default. Pure: touches no file, node or renderer (fuzzed directly).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/LayoutDocument.h"

namespace bw {

class LayoutParser {
public:
    // Nesting deeper than this is cut off (with a warning) so hostile files cannot exhaust the stack.
    static constexpr int kMaxDepth = 48;
    // JSON nested deeper than this is refused before it is read.
    static constexpr int kMaxJsonNesting = 512;
    // Largest frame index a timeline may use.
    static constexpr int kMaxFrame = 100000;

    // `fileName` names the document in log lines and is stored in it.
    static std::shared_ptr<LayoutDocument> parse(const std::string& json, const std::string& fileName);
};

} // namespace bw
