#include "platform/Action.h"

#include <algorithm>

namespace bw {

void Action::startWithTarget(Node* target) { m_target = target; }
void Action::stop() { m_target = nullptr; }

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_doneOnce = false;
}

void TimedAction::step(float dt) {
    m_elapsed += dt;
    float progress = m_duration > 0 ? std::clamp(m_elapsed / m_duration, 0.0f, 1.0f) : 1.0f;
    // Frame times summed in float fall a hair short of round durations; finish within a tolerance.
    if (m_elapsed >= m_duration - kTimeEpsilon) progress = 1.0f;
    if (progress >= 1.0f) {
        m_elapsed = std::max(m_elapsed, m_duration);
        m_doneOnce = true;
    }
    update(progress);
}

} // namespace bw
