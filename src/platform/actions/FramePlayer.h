// FramePlayer: shows a list of sprite frames in turn (frame animation), optionally restoring the first.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

struct FrameList {
    std::vector<Rc<RefCounted>> frames;
    float delayPerFrame = 0.1f;
    bool restoreOriginalFrame = false;
    float duration() const { return delayPerFrame * static_cast<float>(frames.size()); }
};

class FramePlayer : public TimedAction {
public:
    explicit FramePlayer(FrameList animation) : TimedAction(animation.duration()), m_animation(std::move(animation)) {}
    static Rc<FramePlayer> create(FrameList animation) { return makeRc<FramePlayer>(std::move(animation)); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int currentIndex() const { return m_index; }

private:
    FrameList m_animation;
    Rc<RefCounted> m_original;
    int m_index = -1;
};

} // namespace bw
