// Spawn: runs actions at the same time; it lasts as long as the longest.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Spawn : public FiniteAction {
public:
    explicit Spawn(std::vector<Rc<FiniteAction>> actions);
    static Rc<Spawn> create(std::vector<Rc<FiniteAction>> actions) { return makeRc<Spawn>(std::move(actions)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    std::vector<Rc<FiniteAction>> m_actions;
    std::vector<bool> m_finished;
};

} // namespace bw
