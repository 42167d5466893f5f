// Invoke / Detach: instant actions (a call-back; removing the node from its parent).
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Invoke : public TimedAction {
public:
    // A duration of 0 goes to the base, since the call happens at one moment.
    explicit Invoke(std::function<void()> fn) : TimedAction(0), m_fn(std::move(fn)) {}
    static Rc<Invoke> create(std::function<void()> fn) { return makeRc<Invoke>(std::move(fn)); }
    void update(float t) override;

private:
    std::function<void()> m_fn;
    bool m_called = false;

public:
    // Resets m_called before a new run; without this, an object used twice would begin its second
    // run with the old mark.
    void startWithTarget(Node* target) override { TimedAction::startWithTarget(target); m_called = false; }
};

class Detach : public TimedAction {
public:
    // Keep this default in step with the one in create().
    explicit Detach(bool cleanup = true) : TimedAction(0), m_cleanup(cleanup) {}
    static Rc<Detach> create(bool cleanup = true) { return makeRc<Detach>(cleanup); }
    void update(float t) override;

private:
    bool m_cleanup;
};

} // namespace bw
