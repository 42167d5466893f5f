/*
 * Computes how design units map onto window pixels. forWindow picks the visible width, the scale
 * and a centred viewport, and the two conversion methods use those values in opposite directions.
 */
#include "platform/DesignView.h"

#include <algorithm>
#include <cmath>

namespace bw {

DesignView DesignView::forWindow(int pixelWidth, int pixelHeight, float designHeight) {
    DesignView v;
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    if (designHeight <= 0) designHeight = kDesignHeight;
    // The checked widths scale with the design height (tools may draw at another height).
    const float minWidth = kMinVisibleWidth * designHeight / kDesignHeight;
    const float maxWidth = kMaxVisibleWidth * designHeight / kDesignHeight;
    // A 1920 x 1080 window gives 1280 units at scale 1.5 and is filled. A 600 x 800 window would
    // give 540, which is raised to 960; the scale is then 0.625 and the viewport 600 x 450, with
    // viewportY 175.
    const float width = std::clamp(designHeight * float(v.pixelWidth) / float(v.pixelHeight), minWidth, maxWidth);
    v.scale = std::min(float(v.pixelWidth) / width, float(v.pixelHeight) / designHeight);
    v.visibleSize = {width, designHeight};
    v.visibleOrigin = {0, 0};
    // Rounding must neither pass the window's edge nor reach zero in a very small window.
    v.viewportWidth = std::min(v.pixelWidth, std::max(1, int(std::lround(width * v.scale))));
    v.viewportHeight = std::min(v.pixelHeight, std::max(1, int(std::lround(designHeight * v.scale))));
    v.viewportX = (v.pixelWidth - v.viewportWidth) / 2;
    v.viewportY = (v.pixelHeight - v.viewportHeight) / 2;
    return v;
}

DesignView DesignView::identity(int pixelWidth, int pixelHeight) {
    DesignView v;
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    v.scale = 1.0f;
    v.visibleSize = {float(v.pixelWidth), float(v.pixelHeight)};
    v.viewportWidth = v.pixelWidth;
    v.viewportHeight = v.pixelHeight;
    return v;
}

Vec2 DesignView::windowToDesign(float px, float py) const {
    // Window y runs down and design y runs up, hence the flip. Points in the border around the
    // view give coordinates outside visibleRect().
    const float fromBottom = float(pixelHeight) - py;
    return {visibleOrigin.x + (px - float(viewportX)) / scale, visibleOrigin.y + (fromBottom - float(viewportY)) / scale};
}

Vec2 DesignView::designToPixelsYUp(Vec2 p) const {
    return {float(viewportX) + (p.x - visibleOrigin.x) * scale, float(viewportY) + (p.y - visibleOrigin.y) * scale};
}

} // namespace bw
