// TintTo: change a node's colour over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class TintTo : public FiniteAction {
public:
    TintTo(float duration, Color3 color) : FiniteAction(duration), m_end(color) {}
    static Rc<TintTo> create(float duration, Color3 color) { return makeRc<TintTo>(duration, color); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3 m_end, m_start;
};

} // namespace bw
