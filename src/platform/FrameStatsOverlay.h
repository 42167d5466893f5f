// FrameStatsOverlay: the developer's frame figures in the window's top-left corner (F3 shows and
// hides it): frames in the last second, CPU milliseconds per frame (median, 99th percentile,
// worst) and the last frame's draw calls, quads and texture switches, on a dark strip. Drawn
// after the stage, so it never moves the game's own batches.
#pragma once

#include "platform/ColorLayer.h"
#include "platform/FrameStatistics.h"
#include "platform/Node.h"
#include "platform/TextLabel.h"

namespace bw {

class FrameStatsOverlay : public Node {
public:
    static Rc<FrameStatsOverlay> create();
    FrameStatsOverlay();

    // Shows a closed window's figures (the text is laid out again only here, once a second).
    void show(const FrameStatistics::Summary& summary);
    // Keeps the strip in the top-left corner of a visible area of this size.
    void placeIn(Size visibleSize);
    const std::string& text() const { return m_label->string(); }

private:
    Rc<ColorLayer> m_back;
    Rc<TextLabel> m_label;
};

} // namespace bw
