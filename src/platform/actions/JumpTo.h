// JumpTo / JumpBy: move along a series of parabolic hops.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class JumpBy : public FiniteAction {
public:
    // Raises any count below 1 to 1, so 0 and -2 both give a single hop and m_jumps is never zero
    // or negative after construction.
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : FiniteAction(duration), m_delta(delta), m_height(height), m_jumps(jumps < 1 ? 1 : jumps) {}
    static Rc<JumpBy> create(float duration, Vec2 delta, float height, int jumps) {
        return makeRc<JumpBy>(duration, delta, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start;
    float m_height;
    int m_jumps;
};

class JumpTo : public JumpBy {
public:
    // Only the end point is known here. The delta passed on is empty because it depends on the
    // node's position when the action starts.
    JumpTo(float duration, Vec2 end, float height, int jumps) : JumpBy(duration, {}, height, jumps), m_end(end) {}
    static Rc<JumpTo> create(float duration, Vec2 end, float height, int jumps) {
        return makeRc<JumpTo>(duration, end, height, jumps);
    }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

} // namespace bw
