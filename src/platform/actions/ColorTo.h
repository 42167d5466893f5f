// ColorTo: change a node's colour over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class ColorTo : public TimedAction {
public:
    ColorTo(float duration, Color3 color) : TimedAction(duration), m_end(color) {}
    static Rc<ColorTo> create(float duration, Color3 color) { return makeRc<ColorTo>(duration, color); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3 m_end, m_start;
};

} // namespace bw
