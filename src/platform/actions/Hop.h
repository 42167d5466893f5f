// HopTo / HopBy: move along a series of parabolic hops.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class HopBy : public TimedAction {
public:
    // At least one hop is kept: jumps of 0 or -3 become 1, while 4 stays 4, so m_jumps can be used
    // as a divisor.
    HopBy(float duration, Vec2 delta, float height, int jumps)
        : TimedAction(duration), m_delta(delta), m_height(height), m_jumps(jumps < 1 ? 1 : jumps) {}
    static Rc<HopBy> create(float duration, Vec2 delta, float height, int jumps) {
        return makeRc<HopBy>(duration, delta, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start;
    float m_height;
    int m_jumps;
};

class HopTo : public HopBy {
public:
    // The base gets an empty delta, since the offset to end depends on where the node stands at
    // the start, which is not known yet.
    HopTo(float duration, Vec2 end, float height, int jumps) : HopBy(duration, {}, height, jumps), m_end(end) {}
    static Rc<HopTo> create(float duration, Vec2 end, float height, int jumps) {
        return makeRc<HopTo>(duration, end, height, jumps);
    }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

} // namespace bw
