// Animate: shows a list of sprite frames in turn (frame animation), optionally restoring the first.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

struct Animation {
    std::vector<Rc<RefCounted>> frames;
    float delayPerFrame = 0.1f;
    bool restoreOriginalFrame = false;
    float duration() const { return delayPerFrame * static_cast<float>(frames.size()); }
};

class Animate : public FiniteAction {
public:
    explicit Animate(Animation animation) : FiniteAction(animation.duration()), m_animation(std::move(animation)) {}
    static Rc<Animate> create(Animation animation) { return makeRc<Animate>(std::move(animation)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int currentIndex() const { return m_index; }

private:
    Animation m_animation;
    Rc<RefCounted> m_original;
    int m_index = -1;
};

} // namespace bw
