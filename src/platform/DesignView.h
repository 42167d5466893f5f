// DesignView: the fixed-height screen policy. The 720-unit design height fills the window and
// the visible width follows the window's aspect, within the widths every layout is checked for
// (960 to 1680 units). A window narrower or wider than that shows the whole view scaled to fit,
// centred, with the rest of the window filled around it. Pure arithmetic, no SDL or GL, so the
// headless build and the input translator share it with the renderer.
#pragma once

#include "platform/Geometry.h"

namespace bw {

struct DesignView {
    static constexpr float kDesignWidth = 1120.0f;
    static constexpr float kDesignHeight = 720.0f;
    static constexpr float kMinVisibleWidth = 960.0f;   // 4:3
    static constexpr float kMaxVisibleWidth = 1680.0f;  // 21:9

    int pixelWidth = 1120;   // drawable size of the window in pixels
    int pixelHeight = 720;
    float scale = 1.0f;      // pixels per design unit
    Size visibleSize{kDesignWidth, kDesignHeight};
    Vec2 visibleOrigin;      // design coordinates of the lower-left visible corner
    // The part of the window the view is drawn in, in pixels from the lower left; the whole
    // window unless its shape is outside the checked widths.
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 1120;
    int viewportHeight = 720;

    // Visible width = the window's aspect times the design height, kept within the checked
    // widths; scale = the largest that fits that view into the window. Degenerate sizes (a
    // minimised window reports 0) keep a 1 x 1 pixel view rather than dividing by zero.
    static DesignView forWindow(int pixelWidth, int pixelHeight, float designHeight = kDesignHeight);

    // A view that maps design units 1:1 onto pixels (tests and tools that draw small scenes).
    static DesignView identity(int pixelWidth, int pixelHeight);

    Rect visibleRect() const { return {visibleOrigin.x, visibleOrigin.y, visibleSize.width, visibleSize.height}; }
    // True when the view leaves part of the window around it.
    bool isFramed() const {
        return viewportX > 0 || viewportY > 0 || viewportWidth < pixelWidth || viewportHeight < pixelHeight;
    }

    // Window point (x right, y down from the top-left, in pixels) to design coordinates.
    Vec2 windowToDesign(float px, float py) const;
    // Design coordinates to window pixels with y up from the bottom (what glScissor wants).
    Vec2 designToPixelsYUp(Vec2 p) const;
};

} // namespace bw
