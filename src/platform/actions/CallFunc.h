// CallFunc / RemoveSelf: instant actions (a call-back; removing the node from its parent).
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class CallFunc : public FiniteAction {
public:
    // Hands the base a duration of 0, because the call-back takes no time of its own.
    explicit CallFunc(std::function<void()> fn) : FiniteAction(0), m_fn(std::move(fn)) {}
    static Rc<CallFunc> create(std::function<void()> fn) { return makeRc<CallFunc>(std::move(fn)); }
    void update(float t) override;

private:
    std::function<void()> m_fn;
    bool m_called = false;

public:
    // Clears the mark at every start, so an object started a second time does not carry over
    // m_called from its earlier run.
    void startWithTarget(Node* target) override { FiniteAction::startWithTarget(target); m_called = false; }
};

class RemoveSelf : public FiniteAction {
public:
    // The default of true is repeated in create(), so a change to one must be made to both.
    explicit RemoveSelf(bool cleanup = true) : FiniteAction(0), m_cleanup(cleanup) {}
    static Rc<RemoveSelf> create(bool cleanup = true) { return makeRc<RemoveSelf>(cleanup); }
    void update(float t) override;

private:
    bool m_cleanup;
};

} // namespace bw
