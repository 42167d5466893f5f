// GrowTo / GrowBy: change a node's scale over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class GrowTo : public TimedAction {
public:
    GrowTo(float duration, float sx, float sy) : TimedAction(duration), m_endX(sx), m_endY(sy) {}
    // Uniform form: a single s goes to both axes, so create(1, 2) equals create(1, 2, 2).
    static Rc<GrowTo> create(float duration, float s) { return makeRc<GrowTo>(duration, s, s); }
    static Rc<GrowTo> create(float duration, float sx, float sy) { return makeRc<GrowTo>(duration, sx, sy); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
    float m_factorX = 0, m_factorY = 0;
    // Tells the shared code whether m_endX and m_endY hold final scales (false) or the values
    // given to a GrowBy (true).
    bool m_relative = false;
};

class GrowBy : public GrowTo {
public:
    // Set in the body because a constructor's initialiser list cannot name a base class's member.
    GrowBy(float duration, float sx, float sy) : GrowTo(duration, sx, sy) { m_relative = true; }
    static Rc<GrowBy> create(float duration, float s) { return makeRc<GrowBy>(duration, s, s); }
    static Rc<GrowBy> create(float duration, float sx, float sy) { return makeRc<GrowBy>(duration, sx, sy); }
};

} // namespace bw
