// OpacityTo (and fadeIn/fadeOut helpers): change a node's opacity over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class OpacityTo : public TimedAction {
public:
    OpacityTo(float duration, uint8_t opacity) : TimedAction(duration), m_end(opacity) {}
    static Rc<OpacityTo> create(float duration, uint8_t opacity) { return makeRc<OpacityTo>(duration, opacity); }
    static Rc<OpacityTo> fadeIn(float duration) { return create(duration, 255); }
    static Rc<OpacityTo> fadeOut(float duration) { return create(duration, 0); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t m_end, m_start = 255;
};

} // namespace bw
