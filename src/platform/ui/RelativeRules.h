// RelativeRules: how a layout element places and sizes itself inside its parent: stick to an
// edge or the centre with a margin, position as a fraction of the parent, size as a fraction of
// it. Plain data with one apply step; the layout root re-applies the rules after a resize.
// Knows nothing of files or widgets.
#pragma once

#include <optional>

#include "platform/Geometry.h"

namespace bw {

class Node;

struct RelativeRules {
    // Margins in points from the parent's edges; an edge rule moves the element's own edge there.
    std::optional<float> left, right, top, bottom;
    // Offsets in points of the element's centre from the parent's centre.
    std::optional<float> centerX, centerY;
    // The element's position (its anchor point) as a fraction of the parent's size.
    std::optional<float> percentX, percentY;
    // The element's content size as a fraction of the parent's size.
    std::optional<float> percentWidth, percentHeight;

    bool empty() const {
        return !left && !right && !top && !bottom && !centerX && !centerY && !percentX && !percentY &&
               !percentWidth && !percentHeight;
    }

    // Sizes and places `node` inside a parent of the given size (scale counts, rotation does not).
    void apply(Node& node, Size parent) const;
};

} // namespace bw
