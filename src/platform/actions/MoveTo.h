// MoveTo / MoveBy: move a node to a position or by an offset over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class MoveBy : public FiniteAction {
public:
    MoveBy(float duration, Vec2 delta) : FiniteAction(duration), m_delta(delta) {}
    static Rc<MoveBy> create(float duration, Vec2 delta) { return makeRc<MoveBy>(duration, delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start, m_previous;
};

class MoveTo : public MoveBy {
public:
    MoveTo(float duration, Vec2 end) : MoveBy(duration, {}), m_end(end) {}
    static Rc<MoveTo> create(float duration, Vec2 end) { return makeRc<MoveTo>(duration, end); }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

} // namespace bw
