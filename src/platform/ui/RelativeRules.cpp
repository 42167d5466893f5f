/*
 * Solves a node's position and content size one axis at a time from the parent's length. The
 * node's current values go in and come back unchanged where no rule applies, so fixed and relative
 * placement can mix. Left and bottom act as the low edges.
 */
#include "platform/ui/RelativeRules.h"

#include "platform/Node.h"

namespace bw {

namespace {

// One axis: returns the new position and size of the element along it.
void solveAxis(float parent, float anchor, float scale, float& pos, float& size, const std::optional<float>& lowEdge,
               const std::optional<float>& highEdge, const std::optional<float>& center,
               const std::optional<float>& percentPos, const std::optional<float>& percentSize) {
    // Size comes first because the edge and centre rules below place the element by it; setting
    // both edges replaces it.
    if (percentSize) size = *percentSize * parent;
    if (lowEdge && highEdge) {
        // Stretch between the two margins.
        float span = parent - *lowEdge - *highEdge;
        // Parent 200, margins 20 and 30, scale 2: span 150, content size 75. Margins that overlap
        // give 0.
        size = span > 0 ? span / (scale != 0 ? scale : 1) : 0;
        pos = *lowEdge + anchor * size * scale;
    } else if (lowEdge) {
        pos = *lowEdge + anchor * size * scale;
    } else if (highEdge) {
        pos = parent - *highEdge - (1 - anchor) * size * scale;
    } else if (center) {
        pos = parent * 0.5f + *center + (anchor - 0.5f) * size * scale;
    } else if (percentPos) {
        pos = *percentPos * parent;
    }
}

} // namespace

void RelativeRules::apply(Node& node, Size parent) const {
    if (empty()) return;
    Vec2 pos = node.position();
    Size size = node.contentSize();
    Vec2 anchor = node.anchorPoint();
    solveAxis(parent.width, anchor.x, node.scaleX(), pos.x, size.width, left, right, centerX, percentX, percentWidth);
    solveAxis(parent.height, anchor.y, node.scaleY(), pos.y, size.height, bottom, top, centerY, percentY,
              percentHeight);
    if (!(size == node.contentSize())) node.setContentSize(size);
    node.setPosition(pos);
}

} // namespace bw
