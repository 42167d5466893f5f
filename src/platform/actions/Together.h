// Together: runs actions at the same time; it lasts as long as the longest.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Together : public TimedAction {
public:
    explicit Together(std::vector<Rc<TimedAction>> actions);
    static Rc<Together> create(std::vector<Rc<TimedAction>> actions) { return makeRc<Together>(std::move(actions)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    std::vector<Rc<TimedAction>> m_actions;
    std::vector<bool> m_finished;
};

} // namespace bw
