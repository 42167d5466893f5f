#include "platform/DesignView.h"

#include <algorithm>

namespace bw {

DesignView DesignView::forWindow(int pixelWidth, int pixelHeight, float designHeight) {
    DesignView v;
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    if (designHeight <= 0) designHeight = kDesignHeight;
    v.scale = float(v.pixelHeight) / designHeight;
    v.visibleSize = {float(v.pixelWidth) / v.scale, designHeight};
    v.visibleOrigin = {0, 0};
    return v;
}

DesignView DesignView::identity(int pixelWidth, int pixelHeight) {
    DesignView v;
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    v.scale = 1.0f;
    v.visibleSize = {float(v.pixelWidth), float(v.pixelHeight)};
    return v;
}

Vec2 DesignView::windowToDesign(float px, float py) const {
    return {visibleOrigin.x + px / scale, visibleOrigin.y + (float(pixelHeight) - py) / scale};
}

Vec2 DesignView::designToPixelsYUp(Vec2 p) const {
    return {(p.x - visibleOrigin.x) * scale, (p.y - visibleOrigin.y) * scale};
}

} // namespace bw
