// RotateTo / RotateBy: turn a node (degrees, clockwise); RotateTo takes the shorter way.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class RotateBy : public FiniteAction {
public:
    RotateBy(float duration, float degrees) : FiniteAction(duration), m_delta(degrees) {}
    static Rc<RotateBy> create(float duration, float degrees) { return makeRc<RotateBy>(duration, degrees); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_delta, m_start = 0;
};

class RotateTo : public RotateBy {
public:
    // Gives the base a delta of 0 for now: the turn needed depends on the node's angle at the
    // start. For example, reaching 90 takes 60 degrees from 30 but -30 from 120.
    RotateTo(float duration, float degrees) : RotateBy(duration, 0), m_end(degrees) {}
    static Rc<RotateTo> create(float duration, float degrees) { return makeRc<RotateTo>(duration, degrees); }
    void startWithTarget(Node* target) override;

private:
    float m_end;
};

} // namespace bw
