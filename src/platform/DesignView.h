// DesignView: the fixed-height screen policy. The 720-unit design height always fills the
// window; the visible width follows the window's aspect. Pure arithmetic, no SDL or GL, so
// the headless build and the input translator share it with the renderer.
#pragma once

#include "platform/Geometry.h"

namespace bw {

struct DesignView {
    static constexpr float kDesignWidth = 1120.0f;
    static constexpr float kDesignHeight = 720.0f;

    int pixelWidth = 1120;   // drawable size of the window in pixels
    int pixelHeight = 720;
    float scale = 1.0f;      // pixels per design unit
    Size visibleSize{kDesignWidth, kDesignHeight};
    Vec2 visibleOrigin;      // design coordinates of the lower-left visible corner

    // Fixed height: scale = pixelHeight / 720, visible width = pixelWidth / scale, origin (0, 0).
    // Degenerate sizes (a minimised window reports 0) keep a 1 x 1 pixel view rather than
    // dividing by zero.
    static DesignView forWindow(int pixelWidth, int pixelHeight, float designHeight = kDesignHeight);

    // A view that maps design units 1:1 onto pixels (tests and tools that draw small scenes).
    static DesignView identity(int pixelWidth, int pixelHeight);

    Rect visibleRect() const { return {visibleOrigin.x, visibleOrigin.y, visibleSize.width, visibleSize.height}; }

    // Window point (x right, y down from the top-left, in pixels) to design coordinates.
    Vec2 windowToDesign(float px, float py) const;
    // Design coordinates to window pixels with y up from the bottom (what glScissor wants).
    Vec2 designToPixelsYUp(Vec2 p) const;
};

} // namespace bw
