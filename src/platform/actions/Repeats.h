// RepeatCount / LoopForever: run an action a number of times, or until stopped.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class RepeatCount : public TimedAction {
public:
    // An unsigned count means a negative argument would wrap to a huge number, so callers must
    // pass zero or more.
    RepeatCount(const Rc<TimedAction>& action, unsigned times);
    static Rc<RepeatCount> create(const Rc<TimedAction>& action, unsigned times) { return makeRc<RepeatCount>(action, times); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    Rc<TimedAction> m_inner;
    unsigned m_times;
    unsigned m_done = 0;
};

// An Action and not a TimedAction, because an endless loop has no length. Chain, Together and
// RepeatCount take timed actions, so it has to be run on its own.
class LoopForever : public Action {
public:
    explicit LoopForever(const Rc<TimedAction>& action) : m_inner(action) {}
    static Rc<LoopForever> create(const Rc<TimedAction>& action) { return makeRc<LoopForever>(action); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    Rc<TimedAction> m_inner;
};

} // namespace bw
