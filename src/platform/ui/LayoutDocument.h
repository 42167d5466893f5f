// LayoutDocument: a whole layout file as plain data: the sprite sheets it needs, the design
// size of its root, the element tree and the optional timeline. LayoutParser makes it from
// JSON; LayoutLoader builds nodes from it. Shared read-only once parsed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/LayoutElementDef.h"
#include "platform/ui/TimelineDef.h"

namespace bw {

struct LayoutDocument {
    std::string fileName;
    std::vector<std::string> sheets;
    Size designSize{1120, 720};
    LayoutElementDef root;
    std::shared_ptr<const TimelineDef> timeline;  // null when the file has none
};

} // namespace bw
