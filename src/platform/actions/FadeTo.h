// FadeTo (and fadeIn/fadeOut helpers): change a node's opacity over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class FadeTo : public FiniteAction {
public:
    FadeTo(float duration, uint8_t opacity) : FiniteAction(duration), m_end(opacity) {}
    static Rc<FadeTo> create(float duration, uint8_t opacity) { return makeRc<FadeTo>(duration, opacity); }
    static Rc<FadeTo> fadeIn(float duration) { return create(duration, 255); }
    static Rc<FadeTo> fadeOut(float duration) { return create(duration, 0); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t m_end, m_start = 255;
};

} // namespace bw
