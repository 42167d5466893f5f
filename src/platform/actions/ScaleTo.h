// ScaleTo / ScaleBy: change a node's scale over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class ScaleTo : public FiniteAction {
public:
    ScaleTo(float duration, float sx, float sy) : FiniteAction(duration), m_endX(sx), m_endY(sy) {}
    // One factor for both axes: create(1, 0.5) is the same as create(1, 0.5, 0.5).
    static Rc<ScaleTo> create(float duration, float s) { return makeRc<ScaleTo>(duration, s, s); }
    static Rc<ScaleTo> create(float duration, float sx, float sy) { return makeRc<ScaleTo>(duration, sx, sy); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
    float m_factorX = 0, m_factorY = 0;
    // False for ScaleTo, whose m_endX and m_endY are the scales to reach; ScaleBy sets it to mark
    // the same fields as relative.
    bool m_relative = false;
};

class ScaleBy : public ScaleTo {
public:
    // Assigned in the body, after the base is built, because a derived initialiser list cannot set
    // an inherited member.
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy) { m_relative = true; }
    static Rc<ScaleBy> create(float duration, float s) { return makeRc<ScaleBy>(duration, s, s); }
    static Rc<ScaleBy> create(float duration, float sx, float sy) { return makeRc<ScaleBy>(duration, sx, sy); }
};

} // namespace bw
