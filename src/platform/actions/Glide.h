// GlideTo / GlideBy: move a node to a position or by an offset over a duration.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class GlideBy : public TimedAction {
public:
    GlideBy(float duration, Vec2 delta) : TimedAction(duration), m_delta(delta) {}
    static Rc<GlideBy> create(float duration, Vec2 delta) { return makeRc<GlideBy>(duration, delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start, m_previous;
};

class GlideTo : public GlideBy {
public:
    GlideTo(float duration, Vec2 end) : GlideBy(duration, {}), m_end(end) {}
    static Rc<GlideTo> create(float duration, Vec2 end) { return makeRc<GlideTo>(duration, end); }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

} // namespace bw
