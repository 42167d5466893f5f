/*
 * Shows a frame summary as text on a translucent dark strip. show() formats the figures, measures
 * the resulting text and sizes both the strip and the node to it, so placeIn() only has to move
 * the node.
 */
#include "platform/FrameStatsOverlay.h"

#include <cstdio>

namespace bw {

namespace {
constexpr float kMargin = 6;
constexpr float kFontSize = 16;
const char* const kFont = "fonts/my_ttf.ttf";
} // namespace

Rc<FrameStatsOverlay> FrameStatsOverlay::create() { return makeRc<FrameStatsOverlay>(); }

FrameStatsOverlay::FrameStatsOverlay() {
    setAnchorPoint({0, 1});
    m_back = ColorLayer::create({0, 0, 0, 170}, {10, 10});
    addChild(m_back);
    m_label = TextLabel::create("", kFont, kFontSize);
    m_label->setAnchorPoint({0, 0});
    m_label->setPosition({kMargin, kMargin});
    addChild(m_label);
    show({});
}

void FrameStatsOverlay::show(const FrameStatistics::Summary& s) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%d frames  %.1f fps\ncpu ms p50 %.2f  p99 %.2f  max %.2f\nwork ms p50 %.2f  p99 %.2f  max %.2f\n"
                  "%d draw calls  %d quads  %d texture switches",
                  s.frames, s.fps, s.cpuMsP50, s.cpuMsP99, s.cpuMsMax, s.workMsP50, s.workMsP99, s.workMsMax,
                  s.last.drawCalls, s.last.quads, s.last.textureSwitches);
    m_label->setString(text);
    Size t = m_label->textSize();
    // The margin counts on both sides: a text of 200 by 60 gets a box of 212 by 72.
    Size box(t.width + 2 * kMargin, t.height + 2 * kMargin);
    m_back->setContentSize(box);
    setContentSize(box);
}

// The anchor {0, 1} makes the position the box's top-left corner: a visible height of 720 puts it
// at (6, 714).
void FrameStatsOverlay::placeIn(Size visible) { setPosition({kMargin, visible.height - kMargin}); }

} // namespace bw
