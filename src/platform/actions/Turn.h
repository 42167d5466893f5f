// TurnTo / TurnBy: turn a node (degrees, clockwise); TurnTo takes the shorter way.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class TurnBy : public TimedAction {
public:
    TurnBy(float duration, float degrees) : TimedAction(duration), m_delta(degrees) {}
    static Rc<TurnBy> create(float duration, float degrees) { return makeRc<TurnBy>(duration, degrees); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_delta, m_start = 0;
};

class TurnTo : public TurnBy {
public:
    // The real delta cannot be computed before the node's angle is known, so the base starts with
    // 0. To face 90, a node at 50 needs 40 degrees, one at 100 needs -10.
    TurnTo(float duration, float degrees) : TurnBy(duration, 0), m_end(degrees) {}
    static Rc<TurnTo> create(float duration, float degrees) { return makeRc<TurnTo>(duration, degrees); }
    void startWithTarget(Node* target) override;

private:
    float m_end;
};

} // namespace bw
