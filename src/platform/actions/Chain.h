// Chain: runs actions one after another; time left over by one carries into the next.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Chain : public TimedAction {
public:
    explicit Chain(std::vector<Rc<TimedAction>> actions);
    static Rc<Chain> create(std::vector<Rc<TimedAction>> actions) { return makeRc<Chain>(std::move(actions)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    void advanceTo(float time);

    std::vector<Rc<TimedAction>> m_actions;
    std::vector<float> m_starts;
    size_t m_current = 0;
    bool m_currentStarted = false;
};

} // namespace bw
