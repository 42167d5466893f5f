// Action: something that changes a node over time (move, fade, sequence, ...). An ActionRunner
// steps it each frame. Finite actions map elapsed time to progress 0..1 through update(); the
// runner removes an action once isDone(). Every action can be started again (repeats rely on it).
#pragma once

#include "platform/RefCounted.h"

namespace bw {

class Node;

class Action : public RefCounted {
public:
    // Durations are reached when elapsed time is within this of them (float frame-time sums).
    static constexpr float kTimeEpsilon = 1e-5f;

    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return m_target; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a duration; subclasses implement update(progress).
class TimedAction : public Action {
public:
    explicit TimedAction(float duration) : m_duration(duration < 0 ? 0 : duration) {}

    float duration() const { return m_duration; }
    float elapsed() const { return m_elapsed; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_doneOnce; }
    // progress 0..1 (easing may overshoot inside the range)
    virtual void update(float progress) = 0;

protected:
    float m_duration;
    float m_elapsed = 0;
    bool m_doneOnce = false;
};

} // namespace bw
