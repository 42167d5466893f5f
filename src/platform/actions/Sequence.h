// Sequence: runs actions one after another; time left over by one carries into the next.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Sequence : public FiniteAction {
public:
    explicit Sequence(std::vector<Rc<FiniteAction>> actions);
    static Rc<Sequence> create(std::vector<Rc<FiniteAction>> actions) { return makeRc<Sequence>(std::move(actions)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    void advanceTo(float time);

    std::vector<Rc<FiniteAction>> m_actions;
    std::vector<float> m_starts;
    size_t m_current = 0;
    bool m_currentStarted = false;
};

} // namespace bw
