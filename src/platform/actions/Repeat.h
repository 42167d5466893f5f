// Repeat / RepeatForever: run an action a number of times, or until stopped.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Repeat : public FiniteAction {
public:
    Repeat(const Rc<FiniteAction>& action, unsigned times);
    static Rc<Repeat> create(const Rc<FiniteAction>& action, unsigned times) { return makeRc<Repeat>(action, times); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    Rc<FiniteAction> m_inner;
    unsigned m_times;
    // Counts from 0 towards m_times; unsigned like it, so the two compare without a sign change.
    unsigned m_done = 0;
};

// Derives from Action rather than FiniteAction, as it has no end and so no duration to report. It
// therefore cannot be put in a Sequence or used as the inner action of a Repeat.
class RepeatForever : public Action {
public:
    explicit RepeatForever(const Rc<FiniteAction>& action) : m_inner(action) {}
    static Rc<RepeatForever> create(const Rc<FiniteAction>& action) { return makeRc<RepeatForever>(action); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    Rc<FiniteAction> m_inner;
};

} // namespace bw
